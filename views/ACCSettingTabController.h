/*
 * Declares a Qt object that sits between the accessory tab's view and the application's actions,
 * holding both by shared pointer. State kept between calls falls into two groups: what was last
 * applied, and what has been edited, changed or loaded since, stored by accessory row or by
 * aperture. The private handlers take a row index, so one handler can serve several rows.
 */
#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/InstUtilityRecords.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class IActionCreator;
class InstrumentUtilityView;

// Drives the ACC Setting tab of the instrument-utility dialog: one row per accessory (0 NONE,
// 1 EXT-ND 10, 2 EXT-ND 100, 3 CLOSE-UP, 4 ILLUMINANCE, 5 PUPIL APERTURE). Each input becomes one
// action; the store's three reports fill the rows.
class ACCSettingTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    ACCSettingTabController(std::shared_ptr<InstrumentUtilityView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~ACCSettingTabController() override;

    // Connects the tab's widgets to their handlers (direct connections); called once.
    void ConnectUi();

public slots:
    // The three slots take their arguments by value, so each works on its own copy.
    void receive_UpdatedInfo(App::InstrumentUtilityACCSetting info);
    void receive_UpdatedSupportedSettings(App::InstUtilitySupportedACCSettings supportedSettings);
    void receive_UpdatedUnappliedACCCalibrationData(App::Accessory accessory, QString idStr, QString serialNoStr,
                                                    bool hasChanged, bool isCalibDataLoaded);

private:
    void OnAccessorySelected(int index, bool checked);
    void OnAccessoryIdEdited(int index);
    void OnLoadPressed(int index);
    void OnDeletePressed(int index);
    void OnPupilApertureActivated();

    void ClearIdEditFocus();
    App::AccessoryCalibData GetAppliedCalibData(int index, int aperture) const;
    // Static, so it sees just the map it is given and cannot read editedApertures or
    // appliedSettings itself.
    static App::AccessorySettingsPayload GetPupilApertureEntry(int aperture,
                                                              const std::map<int, App::AccessorySettingsPayload>& map);
    bool IsAccessoryChanged(int index) const;
    bool IsPupilApertureChanged() const;
    void ApplySupportRules();

    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<IActionCreator> actionCreator;
    std::map<int, App::AccessorySettingsPayload> editedApertures;
    App::InstrumentUtilityACCSetting appliedSettings;
    // Both flag maps start with keys 1 to 3, the two EXT-ND rows and CLOSE-UP. For row 0, 4 or 5,
    // at() would throw until that key is inserted, while operator[] would add it as false.
    std::map<int, bool> changedFlags{{1, false}, {2, false}, {3, false}};
    std::map<int, bool> loadedFlags{{1, false}, {2, false}, {3, false}};
    int selectedAccessory = 0;
    std::map<int, QString> apertureTexts;
    bool ndIdEditable = true;
    bool closeupIdEditable = true;
    bool ndDeleteAvailable = true;
    bool closeupDeleteAvailable = true;
};
