#pragma once

// The receiver of the export jobs' actions in the benchmarks: keeps the length of the finished text
// and, when asked, every progress report, as the operation's queue may until the job ends.
#include "app/records/MeasRecords.h"

#include "tests/support/NullActionCreator.h"

#include <memory>
#include <vector>

class TextSink : public NullActionCreator {
public:
    explicit TextSink(bool keepProgress) : keepProgress(keepProgress) {}
    void SystemUpdateStatusCsvFormat(std::shared_ptr<App::FormatProgressStatus> status) override { Keep(status); }
    void SystemUpdateStatusTabSeparatedFormat(std::shared_ptr<App::FormatProgressStatus> status) override
    {
        Keep(status);
    }
    void SystemCompletedCsvFormat(QString text) override { size = text.size(); }
    void SystemCompletedTabSeparatedFormat(QString text) override { size = text.size(); }
    void Release() { held.clear(); }
    qsizetype size = 0;

private:
    void Keep(const std::shared_ptr<App::FormatProgressStatus>& status)
    {
        if (keepProgress)
            held.push_back(status);
    }
    const bool keepProgress;
    std::vector<std::shared_ptr<App::FormatProgressStatus>> held;
};
