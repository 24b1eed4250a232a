#pragma once

#include "app/app_context.h"
#include "app/editor_window.h"
#include "support/scripted_dialogs.h"
#include "textview/text_view.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace vextil::testing {

// A fresh editor window over temporary settings and state folders, with scripted dialogs. The
// start-up is run with few event passes; pass `load = false` to skip it.
struct EditorFixture {
    QTemporaryDir configDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<app::AppContext> ctx;
    std::unique_ptr<app::EditorWindow> form;

    // prepareState, when given, is run on the state folder's parent before the window starts.
    explicit EditorFixture(bool load = true, bool show = true,
                           const std::function<void(const QString&)>& prepareState = {}) {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
        qputenv("XDG_STATE_HOME", stateDir().toLocal8Bit());
        if (prepareState)
            prepareState(stateDir());
        ctx = std::make_unique<app::AppContext>(configDir.filePath(QStringLiteral("vextil.ini")));
        form = std::make_unique<app::EditorWindow>(*ctx);
        if (load)
            form->Form_Load(10);
        if (show) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }
    }

    editor::EditorBuffer& buffer() { return form->buffer(); }
    // Where the recovery copies go: $XDG_STATE_HOME/vextil32.
    QString stateDir() const { return configDir.filePath(QStringLiteral("state")); }
    template <typename W = QWidget> W* child(const char* name) {
        return form->findChild<W*>(QLatin1String(name));
    }
};

// Clicks the named push button with the mouse.
inline void clickButton(EditorFixture& f, const char* name) {
    auto* b = f.child<QPushButton>(name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Triggers the named menu item.
inline void triggerMenu(EditorFixture& f, const char* name) {
    auto* a = f.form->findChild<QAction*>(QLatin1String(name));
    QVERIFY(a);
    a->trigger();
}

// The texts of the message boxes shown so far, in order.
inline QStringList messageTexts(const EditorFixture& f) {
    QStringList texts;
    for (const ui::Message& m : f.dialogs.messages)
        texts << m.text;
    return texts;
}

} // namespace vextil::testing
