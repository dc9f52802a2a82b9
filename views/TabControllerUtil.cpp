/*
 * Fills combo boxes from sorted maps, selects rows by the data they carry, logs radio clicks and
 * prepares channel IDs for display. The fill functions store the map key as item data next to the
 * visible text, and SelectComboBoxItemByData finds the row again through that data, so both sides
 * have to use the same type.
 */
#include "views/TabControllerUtil.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"

#include <QListView>
#include <QRadioButton>
#include <QRegularExpression>

namespace TabControllerUtil {

void OnCheckedClick(QObject* context, QRadioButton* radio, const char* text, std::function<void()> send)
{
    // The lambda keeps only the pointer, so the text must live as long as the connection, as a
    // string literal does. setChecked does not emit clicked, so setting the radio from code sends
    // nothing.
    QObject::connect(radio, &QRadioButton::clicked, context, [text, send = std::move(send)](bool checked) {
        if (!checked)
            return;
        DebugLogger::Log(text, LogCategory::UserActionLog);
        send();
    });
}

void PopulateComboBox(QComboBox* box, std::map<int, QString> channels)
{
    if (box == nullptr)
        return;
    // Clearing drops the selection too, so a caller that wants a certain row has to select it
    // afterwards.
    box->clear();
    for (const auto& [channel, text] : channels)
        box->insertItem(box->count(), QIcon(), text, QVariant(channel));
}

void PopulateComboBox(QComboBox* box, std::map<QString, QString> texts)
{
    if (box == nullptr)
        return;
    box->clear();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        box->insertItem(box->count(), QIcon(), it->second, QVariant(it->first));
}

void PopulateComboBox(QComboBox* box, std::map<App::Rs232BaudRate, QString> baudRates)
{
    if (box == nullptr)
        return;
    box->clear();
    for (auto it = baudRates.rbegin(); it != baudRates.rend(); ++it)
        box->insertItem(box->count(), QIcon(), it->second, QVariant::fromValue(it->first));
}

QString SanitizeId(QString id)
{
    // Inside the brackets the bars are plain characters and not alternatives, so a bar is replaced
    // as well: "A|B#1" becomes "A B 1".
    static const QRegularExpression forbidden(QStringLiteral("[!|#|$|'|,|;|{|||}]"));
    return id.replace(forbidden, QStringLiteral(" "));
}

std::map<int, QString> SanitizeChannelIds(const std::map<int, QString>& channels)
{
    std::map<int, QString> copy = channels;
    for (auto& entry : copy)
        entry.second = SanitizeId(entry.second);
    return copy;
}

void SelectComboBoxItemByData(QComboBox* box, QVariant value)
{
    if (box == nullptr)
        return;
    // QVariant compares enums of different types, and enums with ints, numerically: match the
    // meta-type first so that an IN-ND value never selects a speed-mode row.
    int found = -1;
    for (int row = 0; row < box->count(); ++row) {
        const QVariant data = box->itemData(row, Qt::UserRole);
        if (data.metaType() == value.metaType() && data == value) {
            found = row;
            break;
        }
    }
    if (found < 0)
        return;
    auto* list = qobject_cast<QListView*>(box->view());
    // Hidden rows can be asked for only in a QListView, so with another kind of popup nothing is
    // selected.
    if (list == nullptr || list->isRowHidden(found))
        return;
    box->setCurrentIndex(found);
}

} // namespace TabControllerUtil
