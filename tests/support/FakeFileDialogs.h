#pragma once

#include "engine/FileDialogs.h"

#include <vector>

namespace tinctoria::test {

// Answers every open and save dialog with the path the test set (none: cancelled) and records what was asked.
class FakeFileDialogs : public engine::FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(engine::OpenFileRequest request) override
    {
        requests.push_back(request);
        // QCoro moves from a returned member: the test's answer must stay for the next dialog.
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
    QCoro::Task<std::optional<QString>> saveFile(engine::SaveFileRequest request) override
    {
        saveRequests.push_back(request);
        std::optional<QString> chosen = saveAnswer;
        co_return chosen;
    }

    std::optional<QString> answer;
    std::vector<engine::OpenFileRequest> requests;
    std::optional<QString> saveAnswer;
    std::vector<engine::SaveFileRequest> saveRequests;
};

} // namespace tinctoria::test
