// The user-calibration channel manager and the channel editor, driven through a bare store and a
// recording action creator: rows and highlights as the store reports them, one action per input,
// hidden only by the store, and the editor's modal run nested inside the manager's.
#include "app/StoreSignals.h"
#include "app/ViewControllerLogger.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/QtPrinters.h"
#include "views/ChDataManagementView.h"
#include "views/ChDataManagementViewController.h"
#include "views/DialogTestSupport.h"
#include "views/EditUserCalibrationView.h"
#include "views/EditUserCalibrationViewController.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using Ids = std::map<int, QString>;

// A channel label is expected in one of these two text colours: grey at rest, yellow while its row
// has a pending change. Highlighted() tells the rows apart by them.
const QColor grey(192, 192, 192);
const QColor yellow(255, 208, 60);

// The next widget of the focus chain that the Tab key stops at.
QWidget* NextTabStop(QWidget* widget)
{
    // The chain is a ring: back at the start, there is no other stop.
    QWidget* const from = widget;
    // The step comes before the test, so a start widget that is itself a tab stop is not returned
    // at once. Widgets whose policy lacks the TabFocus bit, such as labels or ClickFocus widgets,
    // are passed over.
    do
        widget = widget->nextInFocusChain();
    while (!(widget->focusPolicy() & Qt::TabFocus) && widget != from);
    // When nothing else in the window accepts Tab, this is the start widget itself, so a
    // comparison with the expected neighbour fails instead of the loop running on forever.
    return widget;
}

// Builds the object names of the form, for example "m_labelCh" and 3 to "m_labelCh3". The number
// is not padded here, unlike the "CH03" the label shows.
QString Name(const char* prefix, int channel)
{
    return QLatin1String(prefix) + QString::number(channel);
}

// Drives the manager through its real widgets while the test plays the store: signals are emitted
// by hand, and whatever the controller answers is read back from the recording creator and the
// log.
class ChDataManagement : public DialogTest::Fixture<ChDataManagementView, ChDataManagementViewController> {
protected:
    // Gives WhileModal the signal that opens the dialog, the one that closes it and the checks to
    // run in between. Callers assert the result, so a run that never took place cannot pass
    // unnoticed. The IDs are captured by reference, which suits a braced temporary because it
    // lives until the call has returned.
    bool WhileOpen(const Ids& ids, const std::function<void()>& inside)
    {
        return DialogTest::WhileModal(
            view.get(), [&] { emit store->broadcast_OpenChDataManagement(ids); },
            [this] { emit store->broadcast_CloseChDataManagement(); }, inside);
    }
    // Looked up by object name on each call and null when the name is gone, so a test that renames
    // a child must not use these getters for that channel afterwards.
    QLineEdit* Edit(int channel) const { return view->findChild<QLineEdit*>(Name("m_lineEditIdCh", channel)); }
    QPushButton* EditButton(int channel) const { return view->findChild<QPushButton*>(Name("m_btnEditCh", channel)); }
    QLabel* Label(int channel) const { return view->findChild<QLabel*>(Name("m_labelCh", channel)); }
    static QColor TextColour(QLabel* label)
    {
        // Qt may put off applying a widget's style until it is first shown. Polishing first makes
        // the palette hold the colour the label is really drawn with.
        label->ensurePolished();
        return label->palette().color(label->foregroundRole());
    }
    // Emits the store's edited state and delivers it.
    void Update(const Ids& reference, const Ids& edited, const std::set<int>& loaded = {})
    {
        // Plays one store state: the IDs on the instrument, the IDs as edited, and the channels
        // with data loaded but not yet applied. Loaded channels get default data, so the presence
        // of the key is what marks them.
        App::InstrumentUtilityUserCalib info;
        info.channelIds = reference;
        info.editedChannelIds = edited;
        for (int channel : loaded)
            info.channelData[channel] = App::UserCalData{};
        emit store->broadcast_UpdateChDataManagementDisplayedSettings(info);
        DialogTest::Deliver();
    }
    // Returns the yellow channels in ascending order, so a test can compare them with a plain list
    // such as {1, 2, 3, 10}. A label that is neither yellow nor grey fails the test here.
    std::vector<int> Highlighted()
    {
        std::vector<int> channels;
        for (int n = 1; n <= 10; ++n)
            if (TextColour(Label(n)) == yellow)
                channels.push_back(n);
            else
                EXPECT_EQ(TextColour(Label(n)), grey) << n;
        return channels;
    }
    // Types the text into the channel's edit as its whole content and ends the editing.
    void EditId(int channel, const QString& text)
    {
        // setText does not put the text through the validator, so forbidden characters reach the
        // controller and its own check is exercised. It does not emit editingFinished either,
        // hence the signal by hand on the next line.
        Edit(channel)->setText(text);
        emit Edit(channel)->editingFinished();
    }
};

TEST_F(ChDataManagement, FormHasTheNamedRowsInTwoColumnsAndTheSharedIdRule)
{
    EXPECT_EQ(view->objectName(), "ChDataManagementView");
    EXPECT_EQ(view->minimumSize(), QSize(865, 562));
    EXPECT_EQ(view->maximumSize(), QSize(865, 562));
    EXPECT_EQ(view->parentWidget(), &mainWindow);
    EXPECT_FALSE(view->isVisible());
    // Going through QObject first makes this a run-time question about the object, whatever the
    // static type of the controller pointer says.
    EXPECT_NE(dynamic_cast<ViewControllerLogger<>*>(static_cast<QObject*>(controller.get())), nullptr);
    view->show();  // lays the rows out
    // Kept to compare by address below: all ten edits have to share this one validator object, not
    // merely have equal rules.
    const QValidator* shared = Edit(1)->validator();
    ASSERT_NE(shared, nullptr);
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(Edit(n), nullptr) << n;
        ASSERT_NE(EditButton(n), nullptr) << n;
        ASSERT_NE(Label(n), nullptr) << n;
        // The controller learns from this property which channel an edit or button belongs to.
        // Without a usable number the input sends no action, as the test of edit and apply shows.
        EXPECT_EQ(Edit(n)->property("ChannelNo"), QVariant(n));
        EXPECT_EQ(EditButton(n)->property("ChannelNo"), QVariant(n));
        EXPECT_EQ(Edit(n)->maxLength(), 10);
        EXPECT_EQ(Edit(n)->validator(), shared);
        EXPECT_FALSE(Edit(n)->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_EQ(Edit(n)->size(), QSize(184, 32));
        EXPECT_EQ(EditButton(n)->text(), "Edit...");
        // Width 2 with a zero as fill: 1 gives "CH01" and 10 gives "CH10".
        EXPECT_EQ(Label(n)->text(), QStringLiteral("CH%1").arg(n, 2, 10, QLatin1Char('0')));
        // Channels 1 to 5 down the left column, 6 to 10 beside them on the right.
        const auto at = [this](int channel) { return Edit(channel)->mapTo(view.get(), QPoint()); };
        // Skips channels 1 and 6, which head their columns. Channel 7, for example, must lie below
        // channel 6, while 6 itself starts again at the top.
        if (n % 5 != 1) {
            EXPECT_GT(at(n).y(), at(n - 1).y()) << n;
        }
        // Pairs 6 with 1 up to 10 with 5: the same height, further to the right.
        if (n > 5) {
            EXPECT_GT(at(n).x(), at(n - 5).x()) << n;
            EXPECT_EQ(at(n).y(), at(n - 5).y()) << n;
        }
        // Tab order: the channel's edit, its Edit button, then the next channel.
        EXPECT_EQ(NextTabStop(Edit(n)), EditButton(n)) << n;
        // Channel 10 has no next channel. Its button leads on to Apply and then Close, checked
        // after the loop.
        if (n < 10) {
            EXPECT_EQ(NextTabStop(EditButton(n)), Edit(n + 1)) << n;
        }
    }
    EXPECT_EQ(NextTabStop(EditButton(10)), view->ApplyButton());
    EXPECT_EQ(NextTabStop(view->ApplyButton()), view->CloseButton());
    view->hide();
    // Each character is tried after a plain "A", so the result depends on that character alone.
    // Invalid, as opposed to Intermediate, means that a line edit refuses the key stroke.
    for (const char* forbidden : {"!", "#", "$", "'", ",", ";", "{", "|", "}", "\u00e9"}) {
        QString text = QStringLiteral("A") + QString::fromUtf8(forbidden);
        int position = 0;
        EXPECT_EQ(shared->validate(text, position), QValidator::Invalid) << forbidden;
    }
    // validate takes both arguments by non-const reference, which is why text and position are
    // local variables here and in the loop above.
    QString allowed = QStringLiteral(" Az-09~%&");
    int position = 0;
    EXPECT_EQ(shared->validate(allowed, position), QValidator::Acceptable);
    // Compares the name of the exact class, so a plain QPushButton or a further subclass would
    // fail.
    EXPECT_EQ(view->ApplyButton()->metaObject()->className(), QByteArray("PopupPushButton"));
    EXPECT_EQ(view->findChild<QFrame*>("footer")->metaObject()->className(), QByteArray("GrayPanelFrame"));
}

TEST_F(ChDataManagement, OpeningShowsTheInstrumentsChannelsBesideTheActiveWindow)
{
    mainWindow.setGeometry(140, 90, 600, 400);
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);
    ASSERT_EQ(QApplication::activeWindow(), &mainWindow);
    // The dialog is placed 20 pixels to the right of the active window's client area and level
    // with its top: (140, 90) gives (160, 90).
    const QPoint expected = mainWindow.geometry().topLeft() + QPoint(20, 0);
    ASSERT_TRUE(WhileOpen({{1, "A"}, {3, "B"}}, [&] {
        EXPECT_EQ(view->pos(), expected);
        EXPECT_EQ(view->windowTitle(), "Manage User Calibration Data");
        for (int n = 1; n <= 10; ++n) {
            // A channel missing from the opening IDs has a blank, disabled edit, while its Edit
            // button stays usable, because an empty channel can still be loaded through the
            // editor.
            EXPECT_EQ(Edit(n)->isEnabled(), n == 1 || n == 3) << n;
            EXPECT_EQ(Edit(n)->text(), n == 1 ? "A" : n == 3 ? "B" : "") << n;
            EXPECT_TRUE(EditButton(n)->isEnabled()) << n;
        }
        EXPECT_TRUE(Highlighted().empty());
        EXPECT_FALSE(view->ApplyButton()->isEnabled());
        EXPECT_TRUE(view->CloseButton()->isEnabled());
        EXPECT_EQ(view->ApplyButton()->text(), "Apply");
        EXPECT_EQ(view->CloseButton()->text(), "Close");
        EXPECT_TRUE(view->isModal());
    }));
    // Opening is the store's doing. If filling the rows were taken for user input, ID changes
    // would show up here.
    EXPECT_TRUE(creator->Types().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ChDataManagement, OpeningWithNoActiveWindowLeavesTheDialogWhereItIs)
{
    // Without an active window there is nothing to place the dialog beside, so the position set
    // below has to survive the opening.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    view->move(33, 44);
    ASSERT_TRUE(WhileOpen({{2, "X"}}, [&] {
        EXPECT_EQ(view->pos(), QPoint(33, 44));
        EXPECT_EQ(Edit(2)->text(), "X");
    }));
}

TEST_F(ChDataManagement, ForbiddenCharactersShowAsBlanksWhileTheStoredIdsKeepThem)
{
    ASSERT_TRUE(WhileOpen({{2, "A#B;C"}, {4, "!$'{|}"}}, [&] {
        // Each forbidden character becomes one blank, so the length stays the same: "A#B;C" shows
        // as "A B C", and the six characters of channel 4 as six blanks.
        EXPECT_EQ(Edit(2)->text(), "A B C");
        EXPECT_EQ(Edit(4)->text(), "      ");
        // A rejected text puts back the edited ID exactly as stored.
        EditId(2, "x,y");
        EXPECT_EQ(Edit(2)->text(), "A#B;C");
        // The same IDs as edited state: nothing changed, nothing highlighted.
        Update({{2, "A#B;C"}, {4, "!$'{|}"}}, {{2, "A#B;C"}, {4, "!$'{|}"}});
        EXPECT_EQ(Edit(2)->text(), "A B C");
        EXPECT_TRUE(Highlighted().empty());
        EXPECT_FALSE(view->ApplyButton()->isEnabled());
    }));
    // The single action comes from the rejected "x,y". Neither the opening nor the update sends
    // one, although the shown text differs from the stored ID.
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID});
}

// Runs one channel through a table of inputs. An ID equal to the edited one sends nothing, an
// acceptable new one sends the change, and a bad one sends the invalid message and is put back to
// the stored ID.
TEST_F(ChDataManagement, EditedIdsSendTheChangeTheInvalidMessageOrNothing)
{
    struct Case {
        const char* text;
        std::vector<ActionType> sent;
        const char* shownAfter;
    };
    const ActionType edited = ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID;
    const ActionType invalid = ActionType::USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID;
    const Case cases[] = {
        {"Lamp 1", {}, "Lamp 1"},              // the edited ID itself
        {"lamp 1", {edited}, "lamp 1"},        // case counts
        {"Lamp-2 %~", {edited}, "Lamp-2 %~"},  // the whole printable range but the comma
        {"", {edited}, ""},                    // an empty ID is an ID
        {"Lamp,1", {invalid}, "Lamp 1"},
        {"L\u00e4mp", {invalid}, "Lamp 1"},     // outside ASCII
        {"Lamp\t1", {invalid}, "Lamp 1"},       // a control character
    };
    ASSERT_TRUE(WhileOpen({{5, "Lamp 1"}}, [&] {
        for (const Case& c : cases) {
            // Each case is judged by its own actions, so those of the case before are dropped
            // first.
            creator->Clear();
            EditId(5, QString::fromUtf8(c.text));
            EXPECT_EQ(creator->Types(), c.sent) << c.text;
            EXPECT_EQ(Edit(5)->text(), QString::fromUtf8(c.shownAfter)) << c.text;
            // The change action carries the channel and the new ID. The payload is read only here,
            // since the other cases expect no action or just the invalid message.
            if (c.sent == std::vector<ActionType>{edited}) {
                const auto info = creator->Records().back().payload.value<App::UserCalChInfo>();
                EXPECT_EQ(info.channelNo, 5);
                EXPECT_EQ(info.id, QString::fromUtf8(c.text));
            }
            // Puts the display back by hand. The store was never updated, so the edited ID the
            // controller compares with is still "Lamp 1" in the next case.
            Edit(5)->setText("Lamp 1");
        }
        // The controller waits for the store's answer: the same new text is sent again.
        creator->Clear();
        EditId(5, "New");
        EditId(5, "New");
        EXPECT_EQ(creator->Count(), 2u);
    }));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ChDataManagement, PendingChangesHighlightTheirRowsAndEnableApply)
{
    // An empty ID and a missing one are different states: empty is a valid ID, null marks a
    // deletion. The assertion makes sure the literal is not null, since the cases below would lose
    // their meaning otherwise.
    const QString emptyId = QStringLiteral("");
    ASSERT_FALSE(emptyId.isNull());
    struct Case {
        const char* name;
        Ids reference;
        Ids edited;
        std::set<int> loaded;
        std::vector<int> highlighted;
    };
    // A row is pending when its edited ID differs from the reference or when data were loaded for
    // it, even under the same ID. Deleting an empty ID is the delicate case: QString compares null
    // and empty as equal, so a plain == would miss it and leave row 2 grey.
    const Case cases[] = {
        {"nothing pending", {{1, "A"}, {2, emptyId}}, {{1, "A"}, {2, emptyId}}, {}, {}},
        {"renamed", {{1, "A"}}, {{1, "B"}}, {}, {1}},
        {"marked for deletion", {{1, "A"}}, {{1, QString()}}, {}, {1}},
        {"deletion of an empty ID", {{2, emptyId}}, {{2, QString()}}, {}, {2}},
        {"loaded with the same ID", {{3, "C"}}, {{3, "C"}}, {3}, {3}},
        {"loaded into an empty channel", {}, {{9, "N"}}, {9}, {9}},
        {"all at once", {{1, "A"}, {2, emptyId}, {3, "C"}}, {{1, QString()}, {2, QString()}, {3, "C"}, {10, "T"}}, {3, 10},
         {1, 2, 3, 10}},
    };
    ASSERT_TRUE(WhileOpen({}, [&] {
        for (const Case& c : cases) {
            EditButton(4)->setEnabled(false);  // the update leaves the Edit buttons alone
            Update(c.reference, c.edited, c.loaded);
            EXPECT_EQ(Highlighted(), c.highlighted) << c.name;
            // Apply follows the highlights: enabled as soon as one row is pending, disabled when
            // none is.
            EXPECT_EQ(view->ApplyButton()->isEnabled(), !c.highlighted.empty()) << c.name;
            EXPECT_FALSE(EditButton(4)->isEnabled()) << c.name;
            for (int n = 1; n <= 10; ++n) {
                const auto it = c.edited.find(n);
                // A null ID in the map counts like an absent channel: blank and disabled. An empty
                // ID is blank too but stays enabled, so channel 2 differs between "nothing
                // pending" and "deletion of an empty ID" by its enabled state alone.
                const bool shown = it != c.edited.end() && !it->second.isNull();
                EXPECT_EQ(Edit(n)->isEnabled(), shown) << c.name << ' ' << n;
                EXPECT_EQ(Edit(n)->text(), shown ? it->second : QString()) << c.name << ' ' << n;
            }
        }
    }));
    EXPECT_TRUE(creator->Types().empty());
}

TEST_F(ChDataManagement, EditAndApplySendTheirActionsAndTheFinishedApplyResetsTheRows)
{
    ASSERT_TRUE(WhileOpen({{1, "A"}, {2, "B"}}, [&] {
        // Channel 7 holds no ID, yet its button still sends the press with 7 as payload.
        QTest::mouseClick(EditButton(7), Qt::LeftButton);
        QTest::mouseClick(EditButton(1), Qt::LeftButton);
        Update({{1, "A"}, {2, "B"}}, {{1, "A2"}, {2, QString()}});
        ASSERT_TRUE(view->ApplyButton()->isEnabled());
        QTest::mouseClick(view->ApplyButton(), Qt::LeftButton);
        // A finished apply enables the Edit buttons again, which a mere update does not do.
        // Disabling one first makes that visible in the loop below.
        EditButton(3)->setEnabled(false);
        // The signal brings the IDs now on the instrument. Channel 2 was deleted and is absent, so
        // its row must end blank and disabled, like the channels that never had an ID.
        emit store->broadcast_ChDataManagementApplyFinished({{1, "A2"}});
        DialogTest::Deliver();
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(Highlighted().empty());
        EXPECT_FALSE(view->ApplyButton()->isEnabled());
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(Edit(n)->isEnabled(), n == 1) << n;
            EXPECT_EQ(Edit(n)->text(), n == 1 ? "A2" : "") << n;
            EXPECT_TRUE(EditButton(n)->isEnabled()) << n;
        }
        // The applied IDs are the reference now: editing back to one sends nothing.
        EditId(1, "A2");
        // An Edit button or ID edit without its channel sends nothing.
        EditButton(6)->setProperty("ChannelNo", QVariant());
        QTest::mouseClick(EditButton(6), Qt::LeftButton);
        // A text that is no number stands for a wrong property, where the button above has none at
        // all. This has to come after the "A2" edit, which still needs the real channel.
        Edit(1)->setProperty("ChannelNo", QStringLiteral("one"));
        EditId(1, "Z");
    }));
    const auto records = creator->Records();
    // Two Edit presses and the Apply are all that may be recorded. The edit back to "A2" and both
    // inputs without a channel would each add a fourth entry. Asserted, because the payloads are
    // read by index next.
    ASSERT_EQ(creator->Types(), (std::vector<ActionType>{ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH,
                                                         ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH,
                                                         ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY}));
    EXPECT_EQ(records[0].payload, QVariant(7));
    EXPECT_EQ(records[1].payload, QVariant(1));
    // The two faulty inputs are reported differently: the button as a user action, the edit as a
    // warning that names the widget. The valid presses before them leave no line.
    EXPECT_EQ(log.Texts(), (QStringList{"UserActionLog: Ch Data Management user pressed Edit button Without ChannelID",
                                        "WarningLog: Ch Data Management m_lineEditIdCh1 incorrect channel information"}));
}

TEST_F(ChDataManagement, EscapeAndTheWindowCloseActAsCloseAndReturnOnlyEndsTheEdit)
{
    ASSERT_TRUE(WhileOpen({{1, "A"}}, [&] {
        // A pending change must not alter how closing works: the dialog still just reports the
        // request and leaves the decision to the store.
        Update({{1, "A"}}, {{1, "B"}});
        ASSERT_TRUE(view->ApplyButton()->isEnabled());
        QTest::mouseClick(view->CloseButton(), Qt::LeftButton);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        view->close();  // the window's close button
        EXPECT_TRUE(view->isVisible());
        // The button, Escape and the window's close button each send the same action, and the
        // dialog is still open after all three.
        EXPECT_EQ(creator->Types(), std::vector<ActionType>(3, ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE));
        creator->Clear();
        Edit(1)->setFocus();
        // The edit shows "B" with the cursor at its end, so the typed letter makes "BC", the ID
        // expected in the payload below.
        QTest::keyClicks(Edit(1), "C");
        QTest::keyClick(Edit(1), Qt::Key_Return);
        // In a QDialog, Return and Enter normally press the default button. Here neither may reach
        // Close or Apply, so the ID change stays the one recorded action.
        QTest::keyClick(view.get(), Qt::Key_Enter);
        EXPECT_TRUE(view->isVisible());
    }));
    ASSERT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID});
    EXPECT_EQ(creator->Records()[0].payload.value<App::UserCalChInfo>().id, "BC");
    EXPECT_EQ(log.Texts(), QStringList(3, "UserActionLog: Ch Data Management user pressed Close button"));
}

TEST_F(ChDataManagement, EnablingAndTheBusyCursorFollowTheStore)
{
    // While the dialog is closed the busy signal is not for it, so the cursor must stay an arrow.
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(WhileOpen({}, [&] {
        emit store->broadcast_EnableChDataManagementUi(false);
        emit store->broadcast_SetBusyCursor();
        DialogTest::Deliver();
        EXPECT_FALSE(view->isEnabled());
        EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
        emit store->broadcast_EnableChDataManagementUi(true);
        emit store->broadcast_UnsetCursor();
        DialogTest::Deliver();
        EXPECT_TRUE(view->isEnabled());
        EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
        // Closes the dialog in its disabled state on purpose, so that the second opening has
        // something to undo.
        emit store->broadcast_EnableChDataManagementUi(false);
        DialogTest::Deliver();
    }));
    // The next opening enables the dialog again.
    ASSERT_TRUE(WhileOpen({}, [&] { EXPECT_TRUE(view->isEnabled()); }));
}

TEST_F(ChDataManagement, AMissingChildIsLoggedAndTheOtherRowsWork)
{
    // The old controller goes before the renaming, so the new one is built on a form that already
    // lacks the two names.
    controller.reset();
    Edit(3)->setObjectName("renamed");
    Label(3)->setObjectName("renamedLabel");
    controller = std::make_unique<ChDataManagementViewController>(view, store, creator);
    // Construction reports the missing edit but not the label, whose warning first appears once
    // the dialog has been opened.
    EXPECT_EQ(log.Texts(), QStringList{"WarningLog: Ch Data Management cannot find m_lineEditIdCh3"});
    log.Clear();
    // Channel 3 is among the IDs, so the missing row really is addressed, and channel 4 after it
    // shows that the fill goes on.
    ASSERT_TRUE(WhileOpen({{3, "C"}, {4, "D"}}, [&] {
        EXPECT_EQ(Edit(4)->text(), "D");
        EXPECT_TRUE(Edit(4)->isEnabled());
        EditId(4, "E");
    }));
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID});
    const QStringList texts = log.Texts();
    EXPECT_TRUE(texts.contains("WarningLog: Ch Data Management cannot find m_lineEditIdCh3"));
    EXPECT_TRUE(texts.contains("WarningLog: Ch Data Management cannot find m_labelCh3"));
    // A warning may repeat, but each must concern channel 3. One for another row would mean that
    // the gap had spread.
    for (const QString& text : texts)
        EXPECT_TRUE(text.endsWith("Ch3")) << text.toStdString();
}

// Drives the small editor that loads, deletes or backs up one channel. Its single input from the
// store is whether that channel is empty.
class EditUserCalibration : public DialogTest::Fixture<EditUserCalibrationView, EditUserCalibrationViewController> {
protected:
    bool WhileOpen(bool isChannelEmpty, const std::function<void()>& inside)
    {
        return DialogTest::WhileModal(
            view.get(), [&] { emit store->broadcast_OpenEditUserCalibration(isChannelEmpty); },
            [this] { emit store->broadcast_CloseEditUserCalibration(); }, inside);
    }
    // The order matters: it is the tab order, and the name list and the enabled flags in the tests
    // below are matched to it by position.
    std::vector<QPushButton*> Buttons() const
    {
        return {view->LoadFromFileButton(), view->DeleteFromInstrumentButton(), view->BackupToPcButton(),
                view->CancelButton()};
    }
};

TEST_F(EditUserCalibration, FormHasItsNamedButtonsInTabOrder)
{
    EXPECT_EQ(view->objectName(), "EditUserCalibrationView");
    EXPECT_EQ(view->minimumSize(), QSize(648, 264));
    EXPECT_EQ(view->maximumSize(), QSize(648, 264));
    EXPECT_EQ(view->parentWidget(), &mainWindow);
    EXPECT_NE(dynamic_cast<ViewControllerLogger<>*>(static_cast<QObject*>(controller.get())), nullptr);
    const char* names[] = {"m_btnLoadFromFile", "m_btnDeleteFromInstrument", "m_btnBackupToPc", "m_btnCancel"};
    const auto buttons = Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->objectName(), names[i]);
        // WheelFocus includes the TabFocus bit, without which NextTabStop would pass the button
        // over.
        EXPECT_EQ(buttons[i]->focusPolicy(), Qt::WheelFocus);
        if (i + 1 < buttons.size()) {
            EXPECT_EQ(NextTabStop(buttons[i]), buttons[i + 1]) << i;
        }
    }
    EXPECT_EQ(view->CancelButton()->metaObject()->className(), QByteArray("PopupPushButton"));
    for (const char* frame : {"frame", "footer"})
        EXPECT_EQ(view->findChild<QFrame*>(frame)->metaObject()->className(), QByteArray("GrayPanelFrame")) << frame;
    ASSERT_NE(view->findChild<QLabel*>("m_lblSelectAction"), nullptr);
}

TEST_F(EditUserCalibration, AnEmptyChannelCanOnlyBeLoadedAFilledOneDeletedOrBackedUp)
{
    // Going from empty to filled and back shows that each opening sets the buttons anew: one
    // disabled by the first run must be usable in the second, and the other way round.
    for (const bool empty : {true, false, true}) {
        std::vector<bool> enabled;
        ASSERT_TRUE(WhileOpen(empty, [&] {
            for (QPushButton* button : Buttons())
                enabled.push_back(button->isEnabled());
        }));
        // In the order of Buttons(), an empty channel gives {true, false, false, true} and a
        // filled one {false, true, true, true}. Cancel is always available.
        EXPECT_EQ(enabled, (std::vector<bool>{empty, !empty, !empty, true})) << empty;
    }
}

TEST_F(EditUserCalibration, ChoicesSendTheirActionAndOnlyCancelLogsButNoneHides)
{
    // Two openings are needed, because Load is enabled for an empty channel while Delete and
    // Backup need a filled one, and a click on a disabled button does nothing.
    ASSERT_TRUE(WhileOpen(true, [&] {
        QTest::mouseClick(view->LoadFromFileButton(), Qt::LeftButton);
        QTest::mouseClick(view->CancelButton(), Qt::LeftButton);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        view->close();  // the window's close button
        // Return must not trigger a button: the list below has one load and three cancels from
        // this run and nothing more.
        QTest::keyClick(view.get(), Qt::Key_Return);
        EXPECT_TRUE(view->isVisible());
    }));
    ASSERT_TRUE(WhileOpen(false, [&] {
        QTest::mouseClick(view->DeleteFromInstrumentButton(), Qt::LeftButton);
        QTest::mouseClick(view->BackupToPcButton(), Qt::LeftButton);
        EXPECT_TRUE(view->isVisible());
    }));
    const ActionType cancel = ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_CANCEL;
    EXPECT_EQ(creator->Types(),
              (std::vector<ActionType>{ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_LOAD_FROM_FILE, cancel,
                                       cancel, cancel,
                                       ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_DELETE_FROM_INSTRUMENT,
                                       ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_BACKUP_TO_PC}));
    EXPECT_EQ(log.Texts(), QStringList(3, "UserActionLog: Edit User Calibration user pressed Cancel button"));
}

TEST_F(EditUserCalibration, TheNextOpeningAfterALanguageChangeShowsThatLanguage)
{
    ASSERT_TRUE(WhileOpen(true, [&] { EXPECT_EQ(view->windowTitle(), "Edit"); }));
    EXPECT_EQ(view->LoadFromFileButton()->text(), "Load data\nfrom file");
    // No language signal is sent here. Loading the resource and opening again has to be enough, so
    // the texts must be set on opening.
    for (App::Language language : {App::Japanese, App::Chinese}) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, language));
        ASSERT_TRUE(WhileOpen(false, [&] {
            // Proves that a translation was really loaded. Without it, the comparison below could
            // match English against English.
            EXPECT_NE(view->windowTitle(), "Edit") << int(language);
            EXPECT_EQ(view->windowTitle(), INSTRUMENT_UTILITY_LBL_SETTING_159);
            EXPECT_EQ(view->findChild<QLabel*>("m_lblSelectAction")->text(), INSTRUMENT_UTILITY_LBL_SETTING_160);
            EXPECT_EQ(view->LoadFromFileButton()->text(), INSTRUMENT_UTILITY_LBL_SETTING_161);
            EXPECT_EQ(view->DeleteFromInstrumentButton()->text(), INSTRUMENT_UTILITY_LBL_SETTING_162);
            EXPECT_EQ(view->BackupToPcButton()->text(), INSTRUMENT_UTILITY_LBL_SETTING_163);
            EXPECT_EQ(view->CancelButton()->text(), INSTRUMENT_UTILITY_LBL_SETTING_164);
        }));
    }
    // Chinese was loaded last, so the text constant itself must now give the Chinese word.
    EXPECT_EQ(INSTRUMENT_UTILITY_LBL_SETTING_164, "取消");
}

// The editor opened from the manager's modal run ends only its own run; the manager's hide then ends
// the outer one.
TEST_F(EditUserCalibration, TheEditorsRunNestsInsideTheManagersRun)
{
    // The fixture's own view is the editor, so the manager is built by hand. Both controllers
    // share the store and the creator, which puts their actions into one list in the order they
    // happened.
    auto manager = std::make_shared<ChDataManagementView>(&mainWindow);
    ChDataManagementViewController managerController(manager, store, creator);
    bool editorRan = false;
    bool managerShownAfterEditor = false;
    ASSERT_TRUE(DialogTest::WhileModal(
        manager.get(), [&] { emit store->broadcast_OpenChDataManagement({{2, "B"}}); },
        [&] { emit store->broadcast_CloseChDataManagement(); },
        [&] {
            QTest::mouseClick(manager->findChild<QPushButton*>("m_btnEditCh2"), Qt::LeftButton);
            // Plays the store's part while the editor is up: the manager stays visible but takes
            // no input until it is enabled again after the inner run.
            emit store->broadcast_EnableChDataManagementUi(false);
            editorRan = WhileOpen(false, [&] {
                EXPECT_TRUE(manager->isVisible());
                EXPECT_FALSE(manager->isEnabled());
                EXPECT_TRUE(view->DeleteFromInstrumentButton()->isEnabled());
                QTest::mouseClick(view->DeleteFromInstrumentButton(), Qt::LeftButton);
            });
            emit store->broadcast_EnableChDataManagementUi(true);
            DialogTest::Deliver();
            // Taken after the inner run has ended but still inside the outer one, the moment at
            // which closing the editor could wrongly have taken the manager with it.
            managerShownAfterEditor = manager->isVisible() && manager->isEnabled() && !view->isVisible();
        }));
    // Both flags start false and are set inside the nested run, so a callback that was never
    // reached fails here instead of passing silently.
    EXPECT_TRUE(editorRan);
    EXPECT_TRUE(managerShownAfterEditor);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(creator->Types(),
              (std::vector<ActionType>{ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH,
                                       ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_DELETE_FROM_INSTRUMENT}));
    manager->hide();
}

} // namespace
