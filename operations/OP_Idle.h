#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "config/IAppSetupInfoConfig.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Use case 19. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_Idle : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_Idle(std::shared_ptr<App::ApplicationData> applicationData,
            std::shared_ptr<IActionCreator> actionCreator,
            std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig);
    ~OP_Idle() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_SelectedListTab();
    void broadcast_SelectedListSpectrumTab();
    void broadcast_SelectedListTrendTab();
    void broadcast_UpdateSelectedColorSpace(const App::ColorSpace& colorSpace);
    void broadcast_UpdatedListLvValues(const std::list<std::shared_ptr<App::MeasurementResult>>& resultList);
    void broadcast_EscKeyPressed();
    void broadcast_UpdateUiForDeviceDisconnected();
    void broadcast_CopyKeyComboPressed();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_CopyChromaticityToClipboard(QColor bgColor);
    void broadcast_CopySpectrumToClipboard(QColor bgColor);
    void broadcast_CopyTrendGraphToClipboard(QColor bgColor);
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    void broadcast_CopyTableMeasListAllCells();
    void broadcast_CopyTableMeasListSelectedCells();
    void broadcast_SaveTableMeasListAllCells();
    void broadcast_SaveTableMeasListSelectedCells();
    void broadcast_CopyTableMeasListHeaderTitleToClipboard();
    void broadcast_SaveTableMeasListHeaderTitleToCsv();
    void broadcast_UpdateSpectrumGraph(App::SpectrumGraphData spectrumGraphData);
    void broadcast_HideMessageBox();
    void broadcast_DisableUiForSaveDialog();
    void broadcast_EnableUiForSaveDialog();
    void broadcast_HideFileSelectDialog();
    void broadcast_UpdateMeasAngle(App::MeasAngle angle);

private:
    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig;
};
