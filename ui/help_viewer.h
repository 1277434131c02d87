// The help pages: HTML pages compiled into the program, one per help context
// (":/help/<context>.html") and an index (":/help/index.html") for context 0
// and for contexts without a page of their own. One viewer window at a time.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace orv {

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    HelpViewer();
    void ShowPage(const QString& resource);
    // The resource of the page on show.
    QString Page() const;

  private:
    QTextBrowser* browser_;
};

// The resource path of the page for `context`.
QString HelpPageFor(int context);
// Opens (or raises) the viewer at the page for `context`.
void ShowHelp(int context);
// Closes the viewer, if it is open: the program no longer needs the help.
void CloseHelp();
// The open viewer, or nullptr.
HelpViewer* TheHelpViewer();

} // namespace orv
