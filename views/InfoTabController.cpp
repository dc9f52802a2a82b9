/*
 * Copies three strings of the device description into the Info tab's fields each time device
 * information arrives. The widgets belong to the shared dialog view, and nothing is sent back.
 */
#include "views/InfoTabController.h"

#include "app/IActionCreator.h"
#include "app/records/DeviceRecords.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityView.h"

#include <utility>

InfoTabController::InfoTabController(std::shared_ptr<InstrumentUtilityView> v, std::shared_ptr<IActionCreator> a)
    : view(std::move(v))
    , actionCreator(std::move(a))
{
}

InfoTabController::~InfoTabController() = default;

void InfoTabController::receive_UpdatedDeviceInfo(std::shared_ptr<App::DeviceInfo> deviceInfo)
{
    // Without a view or a device record the slot returns before it touches a field, so the three
    // texts change together or not at all.
    if (!view || !deviceInfo)
        return;
    const VQX::DeviceInfo& description = deviceInfo->description;
    view->ui->m_editType->setText(QString::fromStdString(description.productName));
    view->ui->m_editVersion->setText(QString::fromStdString(description.firmwareVersion));
    view->ui->m_editSerialNo->setText(QString::fromStdString(description.serialNumber));
}
