#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/records/ApplicationData.h"

#include <QColor>
#include <QObject>

#include <memory>

// Use case 11 (stack 3): the full-colour window in the colour of the application settings and its
// setting dialog. The dialog's channel values go to the settings in memory; the file gets them
// with the next write of the application settings. Closes when the user turns to another dialog
// or the instrument is lost or returns; actions it does not expect are ignored silently.
class OP_ColorWindow : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, private BaseState {
    Q_OBJECT

public:
    OP_ColorWindow(std::shared_ptr<App::ApplicationData> applicationData,
                   std::shared_ptr<IActionCreator> actionCreator);
    ~OP_ColorWindow() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_OpenColorWindow(QColor color);
    void broadcast_CloseColorWindow();
    void broadcast_CloseColorWindowSetting();
    void broadcast_ColorWindowColorUpdated(QColor color);
    void broadcast_ColorWindowSettingValueUpdated(QColor color);

private:
    void Close();
    // Stores the working colour into the settings; reports it when it changed them.
    void StoreColor();
    // Sends the dialog a copy of the working colour with each channel moved by step, within 0..255.
    void OfferStep(int step);

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    QColor color{255, 255, 255};
};
