/*
 * Carries button presses out to the action creator and brings instrument data back into the tab's
 * fields. The two directions do not meet here: a handler sends its action without touching a
 * field, and the fields change when a receive slot is called. Construction connects nothing, so
 * the buttons have no effect until ConnectUi runs, and the receive slots are left for other code
 * to connect.
 */
#include "views/DataUtilityTabController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "common/LocalizationUtil.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityView.h"

#include <utility>

DataUtilityTabController::DataUtilityTabController(std::shared_ptr<InstrumentUtilityView> v,
                                                   std::shared_ptr<IActionCreator> a)
    : view(std::move(v))
    , actionCreator(std::move(a))
{
}

DataUtilityTabController::~DataUtilityTabController() = default;

void DataUtilityTabController::ConnectUi()
{
    if (!view)
        return;
    using C = DataUtilityTabController;
    // Direct delivery runs the handler inside the button's signal, before the emit returns. The
    // connections are not unique: a second call would make one press log and send twice.
    constexpr auto direct = Qt::DirectConnection;
    connect(view->ui->m_btnCopyToCb, &QPushButton::released, this, &C::OnCopyToClipboard, direct);
    connect(view->ui->m_btnSaveToCsv, &QPushButton::released, this, &C::OnSaveToCsv, direct);
    connect(view->ui->m_btnClear, &QPushButton::released, this, &C::OnClear, direct);
}

void DataUtilityTabController::receive_UpdatedDataUtilityInfo(QString cmf, QString whitePoint, QString luminanceUnit)
{
    if (!view)
        return;
    view->ui->m_editCmf->setText(cmf);
    view->ui->m_editWhitePoint->setText(LocalizationUtil::ToLocaleDecimal(whitePoint));
    view->ui->m_editLuminanceUnit->setText(luminanceUnit);
}

void DataUtilityTabController::receive_UpdateDataUtilityLuminanceUnit(QString luminanceUnit)
{
    // Replaces the unit alone; the CMF and white point keep their last texts.
    if (view)
        view->ui->m_editLuminanceUnit->setText(luminanceUnit);
}

void DataUtilityTabController::OnSaveToCsv()
{
    // Logged before the check, so a press leaves its line even without an action creator.
    Log(QStringLiteral("InstrumentUtilityView User Press Save to Csv"), LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserInstUtilityDialogPressedSaveToCsv();
}

void DataUtilityTabController::OnCopyToClipboard()
{
    Log(QStringLiteral("InstrumentUtilityView User Press Copy To Clipboard"), LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserInstUtilityDialogPressedCopyToClipboard();
}

void DataUtilityTabController::OnClear()
{
    Log(QStringLiteral("InstrumentUtilityView User Press Clear Button"), LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserInstUtilityDialogPressedClearInstData();
}
