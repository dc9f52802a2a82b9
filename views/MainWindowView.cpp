/*
 * Builds the window from its form and turns key presses, close requests and USB events into
 * signals, leaving the response to whoever connects to them. Select-all is the one key it acts on
 * itself. USB arrivals and removals go from signal to signal for as long as the window owns an
 * event source. The order of construction counts: setupUi creates the widgets that the later steps
 * use, and on destruction the USB relay stops before the form is deleted.
 */
#include "views/MainWindowView.h"

#include "common/UiTexts.h"
#include "common/widgets/CustomQDialog.h"
#include "platform/usbnotify/UsbDeviceEvents.h"
#include "ui_MainWindowView.h"
#include "views/FadedIcon.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>

#include <utility>

namespace {

// The form names the program's own fixed-pitch face ("Lumivo Mono", registered at start). Where it
// is not registered, the hint lets the font match pick another fixed-pitch face, so the columns of
// the status rows stay aligned.
void PreferFixedPitch(QWidget* widget)
{
    QFont font = widget->font();
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    widget->setFont(font);
}

} // namespace

// Delegates to the constructor below, so both ways of construction run the same setup.
MainWindowView::MainWindowView(QWidget* parent)
    : MainWindowView(parent, platform::CreateDefaultUsbDeviceEventSource())
{
}

MainWindowView::MainWindowView(QWidget* parent, std::unique_ptr<platform::UsbDeviceEventSource> source)
    : QMainWindow(parent), ui(new Ui::MainWindowView)
{
    ui->setupUi(this);
    FadedIcon::FadeDisabledIcons(this);
    PreferFixedPitch(ui->m_btnSelectDevice);
    for (QLabel* row : {ui->m_lblStatusRow1, ui->m_lblStatusRow2, ui->m_lblStatusRow3})
        PreferFixedPitch(row);
    // Eleven columns for the eleven labels that follow; the controller's constructor later sets
    // the count to 0.
    ui->m_tblMeasList->setColumnCount(11);
    ui->m_tblMeasList->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"),
                                                  QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("u'"),
                                                  QStringLiteral("v'"), QStringLiteral("Tcp"), QStringLiteral("duv"),
                                                  QStringLiteral("Pe"), QStringLiteral("ErrCode")});

    InstallOverlayEffect();

    // Stored first, because RegisterDeviceNotifications reads the member and returns at once while
    // it is null.
    usbEvents = std::move(source);
    RegisterDeviceNotifications();

    Retranslate();

    // The controller reads these edits as numbers. Without an input method their keys arrive
    // directly, and no half-composed text can be pending when the value is read.
    for (QWidget* edit : {ui->m_editAveTime, ui->m_editTimes, ui->m_editSec})
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

MainWindowView::~MainWindowView()
{
    // Comes first so that no USB signal is relayed while the window is being taken apart. Deleting
    // ui frees only the struct of pointers; the widgets are children of the window and go with it.
    UnregisterDeviceNotifications();
    delete ui;
}

void MainWindowView::InstallOverlayEffect()
{
    OverlayEffect::InstallDisabled(this);
    // A view without a model has no selection model, which counts as no selection here.
    const QItemSelectionModel* selection = ui->m_tblMeasList->selectionModel();
    ui->m_tblMeasList->ApplyCornerStyle(selection && selection->hasSelection());
    ui->scrollArea->setFocus(Qt::TabFocusReason);
}

void MainWindowView::Retranslate()
{
    setWindowTitle(MAIN_WINDOW_TITLE);
    ui->m_lblCurrentData->setText(MAIN_LBL_CURRENT_DATA);
    ui->m_btnXyzDataTab->setText(MAIN_BTN_CURRENT_DATA_XYZ);
    ui->m_btnLvxyDataTab->setText(MAIN_BTN_CURRENT_DATA_LVXY);
    ui->m_btnUvDataTab->setText(MAIN_BTN_CURRENT_DATA_UV);
    ui->m_btnTcpDuvDataTab->setText(MAIN_BTN_CURRENT_DATA_TCPDUV);
    ui->m_btnLdPeDataTab->setText(MAIN_BTN_CURRENT_DATA_LDPE);
    ui->m_btnLabDataTab->setText(MAIN_BTN_CURRENT_DATA_LAB);
    ui->m_btnListTab->setText(MAIN_BTN_LIST);
    ui->m_btnListSpectrumTab->setText(MAIN_BTN_LIST_SPECTRUM);
    ui->m_btnListTrendGraphTab->setText(MAIN_BTN_LIST_TREND_GRAPH);
    ui->m_chkShowPeak->setText(MAIN_CHK_DISPLAY_MARKERS);
    ui->m_lblPeak->setText(MAIN_LBL_PEAK);
    ui->m_btnMeasSetting->setText(MAIN_BTN_MEASURE_SETTING);
    ui->m_btnAppSetting->setText(MAIN_BTN_APPLICATION_SETTING);
    ui->m_btnDeviceUtility->setText(MAIN_BTN_DEVICE_UTILITY);
    ui->m_lblAveTime->setText(MAIN_LBL_AVERAGING_TIMES);
    // setItemText does nothing for an index without an item, so the form must already hold both
    // entries. The current index stays as it is. The controller takes index 0 as single and any
    // other as interval, so the two must keep this order.
    ui->m_cmbMeasMode->setItemText(0, MAIN_CMB_SINGLE);
    ui->m_cmbMeasMode->setItemText(1, MAIN_CMB_INTERVAL);
    ui->m_btnMainMeasure->setText(MAIN_BTN_MEASURE);
    ui->m_btnSaveToCsv->setText(MAIN_BTN_SAVE_TO_CSV);
    ui->m_btnCopyToCb->setText(MAIN_BTN_COPY_TO_CLIPBOARD);
    ui->m_chkMatrixConversion->setText(MAIN_CHK_CONVERT_TO_MATRIX);
    ui->m_btnClearList->setText(MAIN_BTN_CLEAR);
    ui->m_lblTimes->setText(MAIN_LBL_TIMES);
    ui->m_lblSec->setText(MAIN_LBL_SEC);
}

void MainWindowView::closeEvent(QCloseEvent* event)
{
    emit broadcast_CloseEventReceived();
    // An accepted close event would hide the window at once. Ignoring it leaves the window open
    // until the receiver of the signal has decided.
    event->ignore();
}

void MainWindowView::keyPressEvent(QKeyEvent* event)
{
    // Modifiers must be absent: Shift+Esc, for example, falls through to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit broadcast_EscKeyPressed();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        emit broadcast_KeyComboCopyPress();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // Precedes selectAll, which emits selectionChanged before it returns, so handlers of that
        // signal already find the table told that all is selected.
        ui->m_tblMeasList->SetAllSelected(true);
        ui->m_tblMeasList->selectAll();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindowView::RegisterDeviceNotifications()
{
    if (!usbEvents)
        return;
    connect(usbEvents.get(), &platform::UsbDeviceEventSource::DeviceArrived, this, &MainWindowView::DeviceConnected);
    connect(usbEvents.get(), &platform::UsbDeviceEventSource::DeviceRemoved, this, &MainWindowView::DeviceRemoved);
}

void MainWindowView::UnregisterDeviceNotifications()
{
    if (!usbEvents)
        return;
    // Cuts the relay before the source is destroyed. A second call finds the pointer null and does
    // nothing.
    usbEvents->disconnect(this);
    usbEvents.reset();
}
