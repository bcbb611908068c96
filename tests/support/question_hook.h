#pragma once
// The scripted dialog service of a workstation that does something while one
// of its questions is open (as the network refresh timer does under a modal
// box): `duringQuestion` runs once, at the next question, before its answer.
#include "platform/dialogs/scripted_dialogs.h"

#include <functional>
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
