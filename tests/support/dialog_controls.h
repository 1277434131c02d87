// Driving a dialog's controls by their ids, as a user would: typing into an
// edit and clicking a button or check box. Header only, like the rest of the
// Qt support.
#pragma once

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/centered_dialog.h"

namespace orv::test {

inline QLineEdit* Edit(QWidget* dialog, int id) {
    return qobject_cast<QLineEdit*>(FindControl(dialog, id));
}

// Replaces the edit's text with the typed text.
inline void Type(QWidget* dialog, int id, const char* text) {
    QLineEdit* edit = Edit(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

inline void Click(QWidget* dialog, int id) {
    QWidget* control = FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton);
}

} // namespace orv::test
