// The whole main window for window tests: its children, the window test song,
// a recording player, a fake mouse pointer, and answers for the message boxes
// and file dialogs that the commands open. Header only.
#pragma once

#include <unistd.h>

#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <memory>

#include "editor/view/main_window.h"
#include "music/song_document.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/player_ui_fixture.h"
#include "tests/support/window_songs.h"

namespace orv::test {

// A message box as the user saw it.
struct SeenBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString detail; // behind "Show Details..."
    int width = 0;
};

// Answers the modal windows that come, one after another, with the steps
// given, in order; what each message box said is recorded.
class ModalScript {
  public:
    using Step = std::function<void(QWidget*)>;

    ModalScript() {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(5);
    }
    ModalScript& Then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    ModalScript& Click(QMessageBox::StandardButton button) {
        return Then([button](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(button))
                box->button(button)->click();
            else
                static_cast<QDialog*>(w)->reject();
        });
    }
    ModalScript& Escape() {
        return Then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    }
    ModalScript& ChooseFile(const std::string& path) {
        return Then([path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) return static_cast<QDialog*>(w)->reject();
            dialog->selectFile(QString::fromStdString(path));
            static_cast<QDialog*>(dialog)->accept(); // the file dialog's own checks run
        });
    }
    ModalScript& Cancel() {
        return Then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    }

    // The modal windows seen, and the message boxes among them.
    const std::vector<QString>& Kinds() const { return kinds_; }
    const std::vector<SeenBox>& Boxes() const { return boxes_; }
    size_t StepsLeft() const { return steps_.size(); }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || steps_.empty()) return;
        kinds_.push_back(QString::fromLatin1(modal->metaObject()->className()));
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                              box->detailedText(), box->width()});
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(modal);
    }

    QTimer poll_;
    std::deque<Step> steps_;
    std::vector<QString> kinds_;
    std::vector<SeenBox> boxes_;
};

class MainWindowFixture : public PlayerUiFixture {
  protected:
    void SetUp() override {
        PlayerUiFixture::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("main_window_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        main_ = std::make_unique<MainWindow>((dir_ / "bin").string(), (dir_ / "data").string());
        MakeWindowSong(TheSong());
        main_->show();
        main_->SetUp("");
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // Nothing is left to ask about when the window goes.
        TheSong().store.Modified = false;
        main_.reset();
        std::filesystem::remove_all(dir_);
        PlayerUiFixture::TearDown();
    }

    std::string PathIn(const char* name) const { return (dir_ / name).string(); }

    // A key as the keyboard reports it: `key` with its text and, from a real
    // keyboard, the key's scan code (the X key code), to the frame.
    void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = QString(), quint32 scanCode = 0) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(main_.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(main_.get(), &release);
    }
    // A typed character, the way the keyboard reports it (Shift for capitals).
    void TypeChar(char c) {
        const bool upper = c >= 'A' && c <= 'Z';
        const int key = upper || (c >= '0' && c <= '9') ? c : (c >= 'a' && c <= 'z' ? c - 32 : c);
        PressKey(key, upper ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
    }

    std::filesystem::path dir_;
    FakePointer pointer_{QPoint(300, 200)};
    std::unique_ptr<MainWindow> main_;
};

} // namespace orv::test
