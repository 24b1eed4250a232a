#pragma once

#include "ui/dialogs.h"

#include <deque>
#include <optional>
#include <vector>

namespace vextil::testing {

// Stands in for every message box and file dialog: records what was asked, answers from a
// queue. An unexpected message box is answered with its default button, an unexpected file
// dialog is cancelled; tests check the records.
class ScriptedDialogs final : public ui::Dialogs {
public:
    ScriptedDialogs() { ui::setDialogs(this); }
    ~ScriptedDialogs() override { ui::setDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ui::Button message(QWidget*, const ui::Message& m) override {
        messages.push_back(m);
        if (!answers.empty()) {
            const ui::Button b = answers.front();
            answers.pop_front();
            return b;
        }
        return m.defaultButton;
    }

    std::optional<QString> fileName(QWidget*, const ui::FileRequest& r) override {
        fileRequests.push_back(r);
        if (fileAnswers.empty())
            return std::nullopt;
        const bool chosen = fileAnswers.front().has_value();
        const QString path = fileAnswers.front().value_or(QString());
        fileAnswers.pop_front();
        if (!chosen)
            return std::nullopt;
        return path;
    }

    std::vector<ui::Message> messages;
    std::deque<ui::Button> answers;
    std::vector<ui::FileRequest> fileRequests;
    std::deque<std::optional<QString>> fileAnswers;
};

} // namespace vextil::testing
