#include "support/scripted_dialogs.h"
#include "ui/memory_guard.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <new>
#include <stdexcept>

using namespace vextil;

// A command that runs out of memory ends with the message, and the program goes on; other
// failures are not the guard's to hide.
class TestMemoryGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedAllocationEndsTheCommandOnly() {
        testing::ScriptedDialogs dialogs;
        QWidget parent;
        int steps = 0;
        const bool ran = ui::guardMemory(&parent, [&] {
            ++steps;
            // As a vector of an impossible size would.
            throw std::bad_alloc();
            ++steps;
        });
        QVERIFY(!ran);
        QCOMPARE(steps, 1);
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(dialogs.messages[0].text, QString::fromLatin1(ui::kOutOfMemoryMessage));
        QCOMPARE(dialogs.messages[0].icon, ui::Icon::Exclamation);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Vextil32"));

        QVERIFY(ui::guardMemory(&parent, [&] { ++steps; }));
        QCOMPARE(steps, 2);
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ui::guardMemory(&parent, [] {
                                     throw std::logic_error("not a memory failure");
                                 }));
    }
};

QTEST_MAIN(TestMemoryGuard)
#include "tst_memory_guard.moc"
