#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/InstUtilityRecords.h"
#include "views/DialogSlots.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class ChDataManagementView;
class IActionCreator;
class QLineEdit;
class QPushButton;
class StoreSignals;

// Shows the ten user-calibration channels as the store reports them and turns every ID edit, Edit,
// Apply and Close into one action. The edited state is the operation's; the controller keeps only a
// copy to mark the changed rows. It never hides the dialog itself.
class ChDataManagementViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    ChDataManagementViewController(std::shared_ptr<ChDataManagementView> view, std::shared_ptr<StoreSignals> store,
                                   std::shared_ptr<IActionCreator> actionCreator);
    ~ChDataManagementViewController() override;

public slots:
    // Shows the instrument's IDs with nothing pending, beside the active window, and runs the dialog
    // modally; returns when it is hidden.
    void receive_ShowDialog(std::map<int, QString> deviceChannelIDs);
    void receive_HideDialog();
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    // Shows the edited IDs and highlights every channel with a pending change; Apply is enabled
    // exactly when there is one.
    void receive_UpdateDisplayedSettings(App::InstrumentUtilityUserCalib info);
    void receive_EnableChDataManagementUi(bool isEnabled);
    // The written IDs become the reference; every row is shown as unchanged.
    void receive_ChDataManagementApplyFinished(std::map<int, QString> deviceChannelIDs);

private:
    void ConnectUi();
    void ConnectStore();
    void OnEditPressed(const QPushButton* button);
    void OnChannelIdEdited(QLineEdit* edit);
    void OnClose();
    // A null id gives a disabled, empty edit; any other id (the empty one too) an enabled edit with
    // the id's display form.
    void SetChannelId(int channel, const QString& id);
    void SetChannelHighlighted(int channel, bool on);
    void ResetChannelRows();
    // The named child of the view, or null with a warning in the log.
    template <typename Widget>
    Widget* FindChild(const QString& name);

    std::shared_ptr<ChDataManagementView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    // Channel -> ID on the instrument; a channel without data has no entry.
    std::map<int, QString> referenceIds;
    // Channel -> ID as edited and not yet applied; a null text marks a channel to be deleted.
    std::map<int, QString> editedIds;
    // Channels loaded from a file and not yet applied.
    std::map<int, bool> loadedChannels;
    ModalRun modalRun;
};
