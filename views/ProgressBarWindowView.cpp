/*
 * Builds the progress dialog: a description line, a grid of progress rows and a footer with the
 * Stop button. The RowSpecs table describes the rows, and the constructor creates them all once. A
 * progress type number then only decides, through LayoutOf and SetRowsVisible, which of them are
 * shown and how high the body is. Separate handlers decide whether close events and the Escape and
 * Enter keys have an effect.
 */
#include "views/ProgressBarWindowView.h"

#include "app/records/ApplicationData.h"
#include "app/records/ListItemCatalog.h"
#include "common/UiTexts.h"
#include "common/widgets/TableWidgets.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Describes one grid row. The constructor pairs RowSpecs[i] with rows[i], so the table's order
// must match the view's row constants such as CountRow and MiscRow.
struct RowSpec
{
    const char* label;
    const char* bar;
    const char* layout;
    const char* stem; // the value labels are stem + Current, Slash, Total, Units
    // Text the Current label is created with.
    const char* current;
    // With digits at 0 these are the final widths: Current is fixed to the first and Total is
    // capped at the second. Otherwise they are design widths that DigitsLabel exceeds when a
    // number needs more room.
    int currentWidth;
    int totalWidth;
    // Aligns both the total and its units to the left instead of the right.
    bool leftTotal;
    int digits; // the most digits a value of the row can have; 0: the widths above hold it
};

// Counts by dividing by ten: 125 becomes 12, then 1, which gives 3. A value below 10, zero
// included, gives 1.
constexpr int DigitsOf(long long n)
{
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// The largest measurement count is the list's limit; the largest job counts the cells of a full
// list with its title row and row numbers (saved or copied whole).
constexpr int CountDigits = DigitsOf(App::ListCountLimit);
// The cast comes before the multiplication so that the product is computed in long long and not in
// int. As an illustration, a limit of 99 with 4 columns would give 100 * 5 = 500 cells, so 3
// digits.
constexpr int CellDigits =
    DigitsOf(static_cast<long long>(App::ListCountLimit + 1) * (ListItemCatalog::ColumnCount + 1));

// The Total labels hold as many digits as their Current labels: a total of 100 averaged
// measurements, 9999 s of interval or a measurement expected to take 125 s must not lose digits.
constexpr RowSpec RowSpecs[ProgressBarWindowView::RowTotal] = {
    {"m_lblMeasCount", "m_pbMeasCount", "m_layoutMeasCount", "m_lblMeasCount", "67890", 35, 50, false, CountDigits},
    {"m_lblMeasInterval", "m_pbMeasInterval", "m_layoutMeasInterval", "m_lblMeasInterval", "1", 35, 40, false, 0},
    {"m_lblAverageCount", "m_pbAverageCount", "m_layoutAverageCount", "m_lblAverageCount", "1", 35, 35, false, 0},
    {"m_lblMeasTime", "m_pbMeasTime", "m_layoutMeasTime", "m_lblMeasTime", "1", 35, 35, false, 0},
    {"m_lblMisc", "m_pbMiscCount", "m_layoutMiscCount", "m_lblMiscCount", "1", 50, 50, true, CellDigits},
};

// A value label at least as wide as a number of `digits` digits in its current font, which the
// language and the style sheet decide: as wide as its design width or that number (Exact), or as
// its text, capped at the wider of the two (AtMost).
class DigitsLabel : public QLabel {
public:
    // Exact keeps the width independent of the text, so a growing count does not push its
    // neighbours about. AtMost follows the text, so the units stay close behind a short total.
    enum class Fit { Exact, AtMost };
    DigitsLabel(const QString& text, QWidget* parent, int designWidth, int digits, Fit fit)
        : QLabel(text, parent), designWidth(designWidth), digits(digits), fit(fit)
    {
        // With a fixed horizontal policy the layout takes the width from sizeHint as it is, which
        // leaves the decision to Width().
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {Width(QLabel::sizeHint().width()), QLabel::sizeHint().height()}; }
    // Reports the same width as sizeHint, so a crowded layout cannot squeeze the label below the
    // room its number needs.
    QSize minimumSizeHint() const override
    {
        return {Width(QLabel::sizeHint().width()), QLabel::minimumSizeHint().height()};
    }

private:
    // With a design width of 35 and a widest number of 42 the room is 42: Exact returns 42, while
    // AtMost returns 20 for a text of 20 and 42 for a text of 60.
    int Width(int textWidth) const
    {
        const int room = std::max(designWidth, WidestNumber());
        return fit == Fit::Exact ? room : std::min(textWidth, room);
    }
    // Digits may differ in width in a proportional font, so each is measured repeated: for 3
    // digits, from 000 to 999. The font is read on every call, so a later font change is taken
    // into account. The label's margin() counts twice, once for each side.
    int WidestNumber() const
    {
        const QFontMetrics metrics = fontMetrics();
        int widest = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            widest = std::max(widest, metrics.horizontalAdvance(QString(digits, QLatin1Char(digit))));
        const QMargins margins = contentsMargins();
        return widest + margins.left() + margins.right() + 2 * margin();
    }

    int designWidth;
    int digits;
    Fit fit;
};

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A row's Current or Total label: of fixed widths, or sized for the row's largest value.
QLabel* MakeValueLabel(QWidget* parent, const QString& name, const QString& text, const RowSpec& spec, bool current)
{
    const int width = current ? spec.currentWidth : spec.totalWidth;
    if (spec.digits > 0) {
        auto* label = new DigitsLabel(text, parent, width, spec.digits,
                                      current ? DigitsLabel::Fit::Exact : DigitsLabel::Fit::AtMost);
        label->setObjectName(name);
        return label;
    }
    QLabel* label = MakeLabel(parent, name, text);
    if (current)
        label->setFixedWidth(width);
    else
        label->setMaximumWidth(width);
    return label;
}

} // namespace

// Creates every row whatever the progress kind is; the kind only selects what is visible at first.
ProgressBarWindowView::ProgressBarWindowView(QWidget* parent, int progressKind)
    : CustomQDialog(parent)
{
    setObjectName(QStringLiteral("ProgressBarWindowView"));
    resize(648, 552);
    setMinimumSize(648, 248);
    setMaximumSize(650, 552);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(QStringLiteral("Measurement"));

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 0, 1, 0);
    // Ties the window's size to the layout's size hint, so the window shrinks or grows when
    // SetRowsVisible changes the body's height or hides the footer.
    verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
    auto* verticalLayout2 = new QVBoxLayout();
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setSpacing(0);
    verticalLayout2->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addLayout(verticalLayout2);

    mainBody = new QWidget(this);
    mainBody->setObjectName(QStringLiteral("mainBody"));
    auto* verticalLayout3 = new QVBoxLayout(mainBody);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setSpacing(8);
    verticalLayout3->setContentsMargins(15, 24, 15, 24);

    auto* descriptionFrame = new QFrame(mainBody);
    descriptionFrame->setObjectName(QStringLiteral("m_frameProgressDescription"));
    descriptionFrame->setMinimumWidth(616);
    descriptionFrame->setFixedHeight(32);
    auto* horizontalLayout2 = new QHBoxLayout(descriptionFrame);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setContentsMargins(8, 0, 8, 0);
    description = MakeLabel(descriptionFrame, QStringLiteral("m_lblDescription"), QString());
    description->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    description->setWordWrap(true);
    horizontalLayout2->addWidget(description);
    verticalLayout3->addWidget(descriptionFrame);

    grid = new GrayPanelFrame(mainBody);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setFrameShadow(QFrame::Sunken);
    gridLayout = new QGridLayout(grid);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(48);
    gridLayout->setVerticalSpacing(0);
    gridLayout->setContentsMargins(16, 16, 16, 16);
    for (int i = 0; i < RowTotal; ++i) {
        const RowSpec& spec = RowSpecs[i];
        Row& row = rows[i];
        const QString stem = QString::fromLatin1(spec.stem);
        row.label = MakeLabel(grid, QString::fromLatin1(spec.label), QStringLiteral("TextLabel"));
        row.label->setMinimumWidth(152);
        row.bar = new QProgressBar(grid);
        row.bar->setObjectName(QString::fromLatin1(spec.bar));
        row.bar->setMinimumSize(280, 32);
        row.bar->setTextVisible(false);
        row.valueLine = new QHBoxLayout();
        row.valueLine->setObjectName(QString::fromLatin1(spec.layout));
        // Takes up the spare width on the left, so the values are pushed to the right end of their
        // cell.
        row.valueLine->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row.current = MakeValueLabel(grid, stem + QStringLiteral("Current"), QString::fromLatin1(spec.current), spec, true);
        row.current->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.slash = MakeLabel(grid, stem + QStringLiteral("Slash"), QStringLiteral(" / "));
        row.slash->setMaximumWidth(10);
        // Centred: " / " is wider than 10 pixels, and the blanks, not the slash, are cut evenly.
        row.slash->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        row.total = MakeValueLabel(grid, stem + QStringLiteral("Total"),
                                   QString::fromLatin1(i == CountRow ? "67890" : "10"), spec, false);
        row.units = MakeLabel(grid, stem + QStringLiteral("Units"), QString());
        const Qt::Alignment tail = (spec.leftTotal ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        row.total->setAlignment(tail);
        row.units->setAlignment(tail);
        row.valueLine->addWidget(row.current);
        row.valueLine->addWidget(row.slash);
        row.valueLine->addWidget(row.total);
        row.valueLine->addWidget(row.units);
        gridLayout->addWidget(row.label, 2 * i, 0);
        // No height of their own: the spacers stay in the layout while their rows are hidden.
        gridLayout->addItem(new QSpacerItem(40, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 2 * i, 1);
        gridLayout->addWidget(row.bar, 2 * i, 2);
        gridLayout->addLayout(row.valueLine, 2 * i + 1, 0);
    }
    // Set once here because UpdateRowTexts leaves this row alone.
    rows[MiscRow].units->setText(QStringLiteral("[cells]"));
    verticalLayout3->addWidget(grid);
    verticalLayout2->addWidget(mainBody);

    footer = new GrayPanelFrame(this);
    footer->setObjectName(QStringLiteral("footer"));
    // 646 is the design width of 648 less the one-pixel margin on either side.
    footer->setFixedSize(646, 56);
    footer->setFrameShape(QFrame::StyledPanel);
    footer->setFrameShadow(QFrame::Raised);
    auto* horizontalLayout3 = new QHBoxLayout(footer);
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout3->setSpacing(8);
    horizontalLayout3->setContentsMargins(8, 8, 7, 8);
    horizontalLayout3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    stopButton = new PopupPushButton(footer);
    stopButton->setObjectName(QStringLiteral("m_btnStop"));
    stopButton->setMinimumSize(128, 40);
    stopButton->setFocusPolicy(Qt::StrongFocus);
    horizontalLayout3->addWidget(stopButton);
    verticalLayout2->addWidget(footer);

    // Removes the title bar's close button. This is done before the window is first shown, since
    // changing window flags hides a visible widget. A close from code still succeeds while
    // closable is true.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    closable = true;
    InstallOverlayEffect();
    // Touches the grid, the footer, the Stop button and every widget of every row, so it must come
    // after all of them have been created.
    ApplyProgressBarType(progressKind);

    description->setText(QString());
    UpdateRowTexts();
    stopButton->setText(MEAS_PROGRESS_LBL_10);
}

// Sets the captions and units of the four measurement rows. The leading blank in the units keeps
// them apart from the total in front of them.
void ProgressBarWindowView::UpdateRowTexts()
{
    rows[CountRow].label->setText(MEAS_PROGRESS_LBL_2);
    rows[IntervalRow].label->setText(MEAS_PROGRESS_LBL_3);
    rows[AverageRow].label->setText(MEAS_PROGRESS_LBL_4);
    rows[TimeRow].label->setText(MEAS_PROGRESS_LBL_5);
    rows[CountRow].units->setText(QStringLiteral(" ") + MEAS_PROGRESS_LBL_6);
    rows[IntervalRow].units->setText(QStringLiteral(" ") + MEAS_PROGRESS_LBL_7);
    rows[AverageRow].units->setText(QStringLiteral(" ") + MEAS_PROGRESS_LBL_8);
    rows[TimeRow].units->setText(QStringLiteral(" ") + MEAS_PROGRESS_LBL_9);
}

ProgressBarWindowView::~ProgressBarWindowView() = default;

QWidget* ProgressBarWindowView::Grid() const { return grid; }
QWidget* ProgressBarWindowView::Footer() const { return footer; }

// Maps a progress type to the rows and the Stop button it shows; an unlisted type gets the full
// measurement layout, as 0 and 1 do. The constants are filled by position, so reordering the
// fields of TypeLayout would change their meaning without a compile error.
ProgressBarWindowView::TypeLayout ProgressBarWindowView::LayoutOf(int type)
{
    constexpr TypeLayout measurement{true, true, true, true, false, true};
    constexpr TypeLayout none{false, false, false, false, false, false};
    constexpr TypeLayout noneStop{false, false, false, false, false, true};
    constexpr TypeLayout time{false, false, false, true, false, true};
    constexpr TypeLayout timeOnly{false, false, false, true, false, false};
    constexpr TypeLayout misc{false, false, false, false, true, true};
    constexpr TypeLayout miscOnly{false, false, false, false, true, false};
    switch (type) {
    case 0: case 1: return measurement;
    case 2: case 3: case 7: case 11: case 15: case 17: return none;
    case 4: return time;
    case 5: return timeOnly;
    case 6: case 8: case 10: case 12: return misc;
    case 9: case 13: return noneStop;
    case 14: case 16: return miscOnly;
    default: return measurement;
    }
}

// Independent of LayoutOf: types 6 and 8 show the same rows, yet only 6 is window-modal. A new
// type therefore has to be considered in both switches; left out here, it is not modal.
bool ProgressBarWindowView::IsWindowModal(int type)
{
    switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 10: case 11: case 16: case 17: return true;
    default: return false;
    }
}

void ProgressBarWindowView::ApplyProgressBarType(int type)
{
    const TypeLayout l = LayoutOf(type);
    // All six arguments are bools, so they must follow the parameter order exactly; a swapped pair
    // would still compile.
    SetRowsVisible(l.count, l.interval, l.averaging, l.time, l.misc, l.stop);
}

void ProgressBarWindowView::SetRowsVisible(bool count, bool interval, bool averaging, bool time, bool misc, bool stop)
{
    const std::array<bool, RowTotal> shown{count, interval, averaging, time, misc};
    int n = 0;
    for (bool s : shown)
        n += s ? 1 : 0;
    // Without rows, 80 is just the description: margins of 24 above and below its 32 pixels.
    // Otherwise each visible row adds 48, so one row gives 163 and four give 307.
    mainBody->setFixedHeight(n == 0 ? 80 : 115 + 48 * n);
    gridLayout->setContentsMargins(16, 16, 16, n == 1 ? 15 : 16);
    grid->setVisible(n > 0);
    for (int i = 0; i < RowTotal; ++i) {
        Row& row = rows[i];
        // A layout such as valueLine cannot be hidden as a whole, so each widget in it is switched
        // separately. The casts give the list one common pointer type.
        for (QWidget* w : {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.bar),
                           static_cast<QWidget*>(row.current), static_cast<QWidget*>(row.slash),
                           static_cast<QWidget*>(row.total), static_cast<QWidget*>(row.units)})
            w->setVisible(shown[i]);
        // The rows up to AverageRow get 4 pixels below their values while shown. A hidden row gets
        // 0, as its layout stays in the grid and the margin would still take up height.
        const int bottom = (i <= AverageRow && shown[i]) ? 4 : 0;
        row.valueLine->setContentsMargins(0, 0, 0, bottom);
    }
    // Stop is the footer's only button, so both appear and disappear together.
    footer->setVisible(stop);
    stopButton->setVisible(stop);
}

// An ignored close event leaves the window open, so closable decides whether a close request
// succeeds. An accepted one goes straight to QDialog and not through CustomQDialog.
void ProgressBarWindowView::closeEvent(QCloseEvent* event)
{
    if (closable)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ProgressBarWindowView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These keys are stopped before QDialog sees them: there Escape would reject the dialog
        // and Enter would click a default button.
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Goes straight to QDialog without looking at closable, which is consulted only for close events.
void ProgressBarWindowView::reject() { QDialog::reject(); }
