#pragma once

#include "device/IDataProfileUtil.h"

#include <QObject>

// Placeholder until the profile reader is built: reads nothing and leaves the record unchanged.
class DataProfileUtil : public QObject, public IDataProfileUtil {
    Q_OBJECT

public:
    DataProfileUtil();
    ~DataProfileUtil() override;

    // Always false: no profile is read yet.
    bool ParseDataProfile(const QString& profileText, App::DataProfile& profile) override;
};
