#pragma once
// Drives a modal dialog the way a user would: once the dialog D is up, act
// runs on it (and should close it). Polls, since a dialog may take a moment.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace DialogDriver {

template <class D> void whenShown(QObject* context, std::function<void(D*)> act, int tries = 500) {
    QTimer::singleShot(10, context, [context, act, tries] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            act(d);
            return;
        }
        if (tries > 0)
            whenShown<D>(context, act, tries - 1);
    });
}

// Presses OK or Cancel of the dialog's button box.
inline void press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("ButtonBox"));
    QVERIFY(box);
    QVERIFY(box->button(which));
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

} // namespace DialogDriver
