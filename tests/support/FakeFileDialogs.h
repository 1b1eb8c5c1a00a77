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
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveFile(engine::SaveFileRequest request) override
    {
        saveRequests.push_back(request);
        co_return saveAnswer;
    }

    std::optional<QString> answer;
    std::vector<engine::OpenFileRequest> requests;
    std::optional<QString> saveAnswer;
    std::vector<engine::SaveFileRequest> saveRequests;
};

} // namespace tinctoria::test
