/*
 * Shows help pages in one shared window, made on first use. ShowHelp turns a context into a
 * resource path through HelpPageFor, then loads and raises the window. Closing the window deletes
 * it, and the next ShowHelp builds a new one.
 */
#include "ui/help_viewer.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {
namespace {

HelpViewer* viewer = nullptr;

} // namespace

HelpViewer::HelpViewer() : QWidget(nullptr), browser_(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("Orvela Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenLinks(true);
    resize(480, 400);
}

void HelpViewer::ShowPage(const QString& resource) {
    // ":/help/2002.html" becomes the URL "qrc:/help/2002.html"; Page() puts the ":" back before
    // the URL's path.
    browser_->setSource(QUrl(QStringLiteral("qrc") + resource));
}

QString HelpViewer::Page() const {
    QString path = browser_->source().path();
    return path.isEmpty() ? QString() : QStringLiteral(":") + path;
}

QString HelpPageFor(int context) {
    if (context != 0) {
        QString page = QStringLiteral(":/help/%1.html").arg(context);
        if (QFile::exists(page)) return page;
    }
    return QStringLiteral(":/help/index.html");
}

void ShowHelp(int context) {
    if (!viewer) {
        viewer = new HelpViewer;
        // Runs both when the user closes the window and when CloseHelp deletes it, so `viewer`
        // never dangles.
        QObject::connect(viewer, &QObject::destroyed, [] { viewer = nullptr; });
    }
    viewer->ShowPage(HelpPageFor(context));
    viewer->show();
    viewer->raise();
}

void CloseHelp() {
    if (viewer) delete viewer;
}

HelpViewer* TheHelpViewer() {
    return viewer;
}

} // namespace orv
