#pragma once

// Filling combo boxes from the option maps of the application core, and selecting in them by item
// data without ever selecting a row that a controller has hidden. Enum items carry a QVariant of the
// enum's own meta-type; readers convert it back with `value<Enum>()`. And the logged radio clicks of
// the tabs.
#include "app/records/InstUtilityRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QComboBox>
#include <QIcon>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QRadioButton;

namespace TabControllerUtil {

// The enum value the current item carries.
template <typename Enum>
Enum CurrentValue(const QComboBox* box)
{
    return box->currentData(Qt::UserRole).value<Enum>();
}

// Connects a click on the radio that leaves it checked (so a click on the checked radio too): logs
// `text` as a user action and calls `send`. `context` ends the connection.
void OnCheckedClick(QObject* context, QRadioButton* radio, const char* text, std::function<void()> send);

// Clears the box, then appends one item per entry, ordered by the entry's display order.
template <typename Enum>
void PopulateComboBox(QComboBox* box, std::map<Enum, std::pair<int, QString>> options)
{
    if (box == nullptr)
        return;
    box->clear();
    struct Row
    {
        int order;
        QString label;
        Enum value;
    };
    std::vector<Row> rows;
    rows.reserve(options.size());
    for (const auto& [value, option] : options)
        rows.push_back({option.first, option.second, value});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
    for (const Row& row : rows)
        box->insertItem(box->count(), QIcon(), row.label, QVariant::fromValue(row.value));
}

// Ascending channel number; the data is the int channel.
void PopulateComboBox(QComboBox* box, std::map<int, QString> channels);
// Descending key order (last key first); the data is the QString key.
void PopulateComboBox(QComboBox* box, std::map<QString, QString> texts);
// Descending baud rate; the data is the enum value.
void PopulateComboBox(QComboBox* box, std::map<App::Rs232BaudRate, QString> baudRates);

// A copy of the map with each of ! # $ ' , ; { | } replaced by one blank.
std::map<int, QString> SanitizeChannelIds(const std::map<int, QString>& channels);
// The display form of one ID: each of ! # $ ' , ; { | } replaced by one blank.
QString SanitizeId(QString id);

// Selects the first row whose data has the value's meta-type and equals it, unless that row is
// hidden in the popup list; otherwise the current index stays.
void SelectComboBoxItemByData(QComboBox* box, QVariant value);

} // namespace TabControllerUtil
