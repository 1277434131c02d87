/*
 * Checks the help viewer against the pages compiled into the program. One test opens contexts in
 * turn and compares the page on show, index fallback included. The other reads the page files
 * directly, without a viewer, and follows their links.
 */
#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

class HelpViewerTest : public ::testing::Test {
  protected:
    void SetUp() override { test::TestApplication(); }
    // Runs even after a failed ASSERT, so the viewer doesn't carry over into the next test.
    void TearDown() override { CloseHelp(); }
};

TEST_F(HelpViewerTest, OpensThePageOfTheContextOrTheIndex) {
    struct Case {
        int context;
        const char* page;
    } cases[] = {{2002, ":/help/2002.html"},
                 {3006, ":/help/3006.html"},
                 {0, ":/help/index.html"},
                 {4242, ":/help/index.html"}};
    // The viewer stays open between cases, so those after the first also check that an open window
    // changes its page.
    for (const Case& c : cases) {
        ShowHelp(c.context);
        ASSERT_NE(TheHelpViewer(), nullptr);
        EXPECT_TRUE(TheHelpViewer()->isVisible());
        EXPECT_EQ(TheHelpViewer()->Page(), c.page) << c.context;
    }
    CloseHelp();
    EXPECT_EQ(TheHelpViewer(), nullptr);
}

TEST_F(HelpViewerTest, EveryLinkReachesAPage) {
    QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    int pages = 0;
    QDirIterator it(QStringLiteral(":/help"));
    while (it.hasNext()) {
        QString path = it.next();
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << path.toStdString();
        QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << path.toStdString();
        auto matches = link.globalMatch(html);
        while (matches.hasNext()) {
            // Targets are taken as file names within :/help, so "2002.html" is looked up as
            // ":/help/2002.html"; a link with a "#" fragment would fail.
            QString target = QStringLiteral(":/help/") + matches.next().captured(1);
            EXPECT_TRUE(QFile::exists(target))
                << path.toStdString() << " links to " << target.toStdString();
        }
        ++pages;
    }
    // Without pages the loop checks nothing, and the test would pass.
    EXPECT_GT(pages, 0);
}

} // namespace
} // namespace orv
