// A tune written, saved, played and closed from the keyboard alone, as a new
// user does it in the tutorial: the real windows, keys and dialogs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenuBar>
#include <vector>

#include "editor/view/command_menus.h"
#include "editor/view/notes_window.h"
#include "music/event.h"
#include "music/song_file.h"
#include "notation/view/name_window.h"
#include "playback/view/tape_window.h"
#include "settings/settings.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::ModalScript;
using Events = std::vector<std::pair<uint8_t, uint8_t>>;

constexpr uint8_t MiddleC = 22, E = 20, F = 19, Sharp = 0x40;

Events TrackEvents(const SongDocument& song, int track) {
    Events events;
    uint8_t code = 0, data = 0;
    for (uint16_t i = 0; song.store.GetEvent(track, i, code, data) && code != 0; i += 2)
        events.emplace_back(code, data);
    return events;
}

class KeyboardWalkTest : public test::MainWindowFixture {
  protected:
    // A key, then the score repaints, as between two presses of a person.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString(), quint32 scanCode = 0) {
        PressKey(key, modifiers, text, scanCode);
        main_->Notes()->repaint();
    }
    void Char(char c) {
        TypeChar(c);
        main_->Notes()->repaint();
    }
    // Alt+F, then the item's letter in the open menu.
    void FileMenu(char item) {
        // After a dialog the frame takes the keyboard back by itself.
        ASSERT_TRUE(ProcessEventsUntil([this] { return main_->isActiveWindow(); }));
        QTest::keyClick(main_.get(), Qt::Key_F, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
        QTest::keyClick(menu, item);
    }
    // The note-on keys the player sent, in order.
    std::vector<int> KeysPlayed() const {
        std::vector<int> keys;
        for (uint32_t word : Sent())
            if ((word & 0xF0) == 0x90 && ((word >> 16) & 0x7F) != 0)
                keys.push_back(int((word >> 8) & 0x7F));
        return keys;
    }
};

TEST_F(KeyboardWalkTest, WriteSavePlayAndCloseFromTheKeyboard) {
    SongDocument empty;
    empty.header.SetTime(4, 4);
    ASSERT_TRUE(SaveSong(empty, PathIn("empty.orv")));
    ASSERT_TRUE(main_->LoadFile(PathIn("empty.orv")));
    main_->SetUp(""); // the pointer back at its start place, in the first bar
    // As on a first start without a settings file: each note uses up its
    // accidental and length modifiers.
    TheSettings().PersistentNoteModifiers = false;
    main_->Notes()->repaint();

    // Insert enters at the pointer; Enter clicks there, which in empty space
    // (beyond the notes) enters too.
    Key(Qt::Key_End);
    Key(Qt::Key_Insert);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    Char('4');
    Key(Qt::Key_Up);
    Char('s');
    Key(Qt::Key_Insert);
    Char('.');
    Char('3');
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Down);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    const Events tune = {{test::Note(test::Quarter), MiddleC},
                         {test::Note(test::Quarter), E},
                         {test::Note(test::Eighth), F | Sharp},
                         {test::Note(test::Quarter, DotFlag), MiddleC}};
    EXPECT_EQ(TrackEvents(TheSong(), 0), tune);

    Key(Qt::Key_NumberSign, Qt::ShiftModifier, "#", 12);
    Key(Qt::Key_Insert);
    Events withRest = tune;
    withRest.push_back({test::Rest(test::Quarter), MiddleC});
    EXPECT_EQ(TrackEvents(TheSong(), 0), withRest);
    Key(Qt::Key_Backspace, Qt::AltModifier, "\b");
    EXPECT_EQ(TrackEvents(TheSong(), 0), tune);

    // Alt+F, S: a name typed without extension is saved as NAME.orv.
    ModalScript answers;
    // The dialog proposes the file opened, its name selected: typing replaces it.
    answers.Then([](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_TRUE(name && files);
        // A person reads the folder before typing: its files are listed in the background.
        ProcessEventsUntil([files] { return files->model()->rowCount(files->rootIndex()) > 0; });
        EXPECT_EQ(name->text(), "empty.orv");
        // Typing replaces the proposal only in the edit that has the keyboard.
        EXPECT_TRUE(ProcessEventsUntil([name] { return name->hasFocus(); }));
        name->selectAll();
        QTest::keyClicks(name, "tune");
        QTest::keyClick(name, Qt::Key_Return);
    });
    FileMenu('s');
    SongDocument saved;
    ASSERT_TRUE(LoadSong(saved, PathIn("tune.orv")));
    EXPECT_EQ(TrackEvents(saved, 0), tune);
    EXPECT_EQ(main_->Name()->FileName(), PathIn("tune.orv"));

    // P plays it to the end, and the score is back at its first bar.
    Char('p');
    ASSERT_TRUE(main_->Tape()->IsPlaying());
    for (int i = 0; i < 2000 && main_->Tape()->IsPlaying(); ++i) {
        timer_.Tick();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(main_->Tape()->IsPlaying());
    EXPECT_EQ(KeysPlayed(), (std::vector<int>{60, 64, 66, 60}));
    EXPECT_EQ(main_->Notes()->FirstBar(), 0);

    // An edit, then Alt+F, X asks; Escape keeps the program; No ends it.
    Key(Qt::Key_Insert);
    answers.Escape();
    FileMenu('x');
    EXPECT_TRUE(main_->isVisible());
    answers.Click(QMessageBox::No);
    FileMenu('x');
    EXPECT_FALSE(main_->isVisible());
    ASSERT_EQ(answers.Boxes().size(), 2u);
    EXPECT_EQ(answers.Boxes()[1].text, "Do you wish to save your music before exiting?");
    EXPECT_EQ(answers.StepsLeft(), 0u);
}

} // namespace
} // namespace orv
