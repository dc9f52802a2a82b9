#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"
#include "views/DialogSlots.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class IActionCreator;
class ListItemSelectView;
class QListWidget;
class StoreSignals;

// Drives the list-column selection dialog. The working model is the only source of the five lists:
// every edit changes the model and refills the lists from it, then reports the whole model to the
// store (action 126). Apply is enabled exactly while the columns' positions differ from the ones
// the store last sent.
class ListItemSelectViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    ListItemSelectViewController(std::shared_ptr<ListItemSelectView> view, std::shared_ptr<StoreSignals> store,
                                 std::shared_ptr<IActionCreator> actionCreator);
    ~ListItemSelectViewController() override;

public slots:
    // Loads the model, places the dialog beside the active window and runs it modally; returns
    // when the dialog is hidden.
    void receive_ShowDialog(App::ListItemSelectModel settings);
    void receive_HideDialog();
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    void receive_EnableApplicationSettingUI(bool enable);
    void receive_ListItemSelectApplyDone(App::ListItemSelectModel settings);
    void receive_SelectAllKeyPressed();
    void receive_MessageDialogShow();
    void receive_MessageDialogHide();

private:
    void OnAdd();
    void OnRemove();
    void OnTop();
    void OnUp();
    void OnDown();
    void OnBottom();
    void OnAllClear();
    void OnTabChanged();
    void OnApply();
    void OnClose();
    void OnEscape();
    void OnKeySearch(const QString& text);

    // Each edit sends action 126 when it acted and returns false when it found nothing to act on.
    bool AddCandidates();
    bool RemoveSelected();
    bool MoveSelectedToEnd(bool towardsTop);
    bool MoveSelectedByOne(bool upwards);
    void ClearAll();

    void LoadModel();
    void FillCandidateList(int tab);
    void FillSelectedList();
    void FillAllLists();
    void UpdateApplyState();

    const std::vector<int>& TabIds(int tab) const;
    QString NameOf(int id) const;  // empty for an id without a name
    // Shown ids ordered by position.
    std::vector<int> ShownIds() const;
    // Ids of the texts, in the same order; a text without an id is logged and left out.
    std::vector<int> IdsOfTexts(const QStringList& texts) const;
    // Selects the rows whose texts are among `texts` (any earlier selection is dropped) and
    // returns the first and last such row, -1 when none.
    std::pair<int, int> SelectTexts(QListWidget* list, const QStringList& texts) const;

    std::shared_ptr<ListItemSelectView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    App::ListItemSelectModel model;
    std::map<int, App::ListColumnSetting> appliedListSettings;
    ModalRun modalRun;
};
