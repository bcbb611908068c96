#pragma once
// The scripted dialog service of a workstation that does something while one
// of its questions is open (as the network refresh timer does under a modal
// box): `duringQuestion` runs once, at the next question, before its answer.
#include "platform/dialogs/scripted_dialogs.h"

#include <functional>
#include <memory>
#include <utility>

class QuestionHookDialogs : public ScriptedDialogService {
public:
    std::function<void()> duringQuestion;
    MsgAnswer message(const MessageRequest& request) override {
        if (auto f = std::exchange(duringQuestion, {}))
            f();
        return ScriptedDialogService::message(request);
    }
};

// Puts a hooked service in place of `dialogs` (the old one goes first, so that
// the new one stays installed); `during` runs at the next question.
inline void HookTheNextQuestion(std::unique_ptr<ScriptedDialogService>& dialogs, std::function<void()> during) {
    dialogs.reset();
    auto hook = std::make_unique<QuestionHookDialogs>();
    hook->duringQuestion = std::move(during);
    dialogs = std::move(hook);
}
