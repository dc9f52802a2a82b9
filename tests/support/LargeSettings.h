#pragma once

// Settings near the size a settings file can hold: user colour-matching functions as large as a
// real one is written (17 significant digits a value, about 48 KB each).
#include "app/records/SettingsRecords.h"
#include "config/AppSetupInfoConfig.h"
#include "config/JsonFile.h"
#include "config/SafeFileWriter.h"

#include <QString>

inline App::CmfEntry LargeUserCmf(int number)
{
    App::CmfEntry entry{App::CmfStandard::User, QStringLiteral("Observer_%1").arg(number), {}, {}, {}, 683.002};
    for (int i = 0; i < 401; ++i) {
        const double v = 0.12345678901234567 + number * 1e-6 + i * 1.1e-9;
        entry.X.push_back(v);
        entry.Y.push_back(v / 3.0);
        entry.Z.push_back(v / 7.0);
    }
    return entry;
}

// `info` with `count` large user functions added behind its list.
inline App::AppSetupInfo WithLargeUserCmfs(App::AppSetupInfo info, int count)
{
    for (int i = 0; i < count; ++i)
        info.calcSettings.cmfList.push_back(LargeUserCmf(i + 1));
    return info;
}

// The most large user functions `info` can take on top of its list with its settings still
// written as a file the program reads back.
inline int LargeUserCmfsThatFit(const App::AppSetupInfo& info)
{
    const auto size = [&info](int count) {
        return JsonFile::Serialized(AppSetupInfoConfig::ToJson(WithLargeUserCmfs(info, count))).size();
    };
    const qsizetype base = size(0);
    int count = static_cast<int>((SafeFileWriter::MaxReadSize - base) / (size(1) - base));
    while (count > 0 && size(count) > SafeFileWriter::MaxReadSize)
        --count;
    while (size(count + 1) <= SafeFileWriter::MaxReadSize)
        ++count;
    return count;
}
