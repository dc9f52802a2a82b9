/*
 * Measures several rounds and merges them into one averaged result. Execute pushes a single
 * measurement, Check judges what it left in `applicationData->currentResult`, and Accumulate adds
 * it to `accumulator` and returns to Execute until the wanted count is reached. MakeFinal then
 * turns the sums into means and has the colour values calculated. A failed round, a Stop or an
 * angle that changed cuts this short, but Finalize still publishes `accumulator` as
 * `currentResult` before popping, so the use case below reads success and failure from the same
 * place.
 */
#include "operations/OP_SubAveragingMeasure.h"

#include "app/records/MeasResultFill.h"
#include "device/ReplyCodeTable.h"
#include "operations/ResultColorValues.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

// Indexes into the table in Substates(); the order of both must match.
enum : int {
    Start = 0,
    Prepare = 1,
    Execute = 2,
    Check = 3,
    Accumulate = 4,
    MakeFinal = 5,
    Finalize = 6,
};

const QString AngleMismatchReply = QStringLiteral("ER83");

// A result that carries no measured values.
void ClearMeasuredValues(App::MeasurementResult& result)
{
    // Only measured data is emptied. Status, timestamp, instrument identity and measuring time
    // stay, so the record can still tell what happened.
    result.colorValues = {};
    result.spectrum.clear();
    result.wavelengthStep = 0.0;
    result.peakWavelength = 0.0;
    result.startWavelength = 0.0;
    result.endWavelength = 0.0;
}

int Saturated(std::uint64_t value)
{
    // The sums are kept in 64 bits but the record holds an int, so a larger sum stops at the int
    // maximum instead of wrapping to a negative time.
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    return static_cast<int>(std::min(value, largest));
}

std::uint64_t MeasTimeOf(const App::MeasurementResult& result)
{
    // A negative time counts as 0; cast directly to unsigned, it would become a huge number and
    // spoil the sum.
    return result.measTimeUsec > 0 ? static_cast<std::uint64_t>(result.measTimeUsec) : 0;
}

bool HasIntegrationTime(const App::MeasurementResult& result)
{
    const int usec = result.info.integrationTimeUsec;
    // NoConditionValue marks a time that was not reported, and negative values are refused too, so
    // neither gets into the sum.
    return usec >= 0 && usec != App::NoConditionValue;
}

} // namespace

OP_SubAveragingMeasure::OP_SubAveragingMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                                               std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SubAveragingMeasure, std::move(actionCreator))
    , applicationData(std::move(applicationData))
{
}

OP_SubAveragingMeasure::~OP_SubAveragingMeasure() = default;

std::span<const OP_SubAveragingMeasure::Substate> OP_SubAveragingMeasure::Substates()
{
    static constexpr std::array<Substate, 7> table{{
        {"OP_SubAveragingMeasure::do_SubState_00_Start", &OP_SubAveragingMeasure::do_SubState_00_Start},
        {"OP_SubAveragingMeasure::do_SubState_01_PrepareForAveragingMeasurement",
         &OP_SubAveragingMeasure::do_SubState_01_PrepareForAveragingMeasurement},
        {"OP_SubAveragingMeasure::do_SubState_02_01_ExecuteAveragingMeasurement",
         &OP_SubAveragingMeasure::do_SubState_02_01_ExecuteAveragingMeasurement},
        {"OP_SubAveragingMeasure::do_SubState_02_02_CheckMeasurementResult",
         &OP_SubAveragingMeasure::do_SubState_02_02_CheckMeasurementResult},
        {"OP_SubAveragingMeasure::do_SubState_04_UpdateAveragingMeasurementResult",
         &OP_SubAveragingMeasure::do_SubState_04_UpdateAveragingMeasurementResult},
        {"OP_SubAveragingMeasure::do_SubState_05_MakeFinalAveragingMeasurementResult",
         &OP_SubAveragingMeasure::do_SubState_05_MakeFinalAveragingMeasurementResult},
        {"OP_SubAveragingMeasure::do_SubState_06_FinalizeAveragingMeasurement",
         &OP_SubAveragingMeasure::do_SubState_06_FinalizeAveragingMeasurement},
    }};
    return table;
}

const char* OP_SubAveragingMeasure::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_SubAveragingMeasure::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    ActionPtr action = incoming;
    if (!SubstateRunner::Enter(action, substate, [&] { PopUseCase(action); }))
        return;
    if (Is(action, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP)) {
        // Between rounds: a Stop during a round goes to the measurement on top, which cancels.
        if (!accumulator)
            accumulator = std::make_shared<App::MeasurementResult>();
        // Marked failed without `angleMismatch`, which lets the single-measurement use case finish
        // without listing the result or showing an error.
        accumulator->failed = true;
        action = Continue();
        substate = Finalize;
    }
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_SubAveragingMeasure::process");
}

bool OP_SubAveragingMeasure::OnlyContinue(int index, const ActionPtr& action)
{
    return SubstateRunner::OnlyContinue(LogName(index), action);
}

void OP_SubAveragingMeasure::UpdateAveragingProgress(int current)
{
    App::ProgressPair& pair = applicationData->progressBarData.averagingCount;
    pair.current = current;
    // The total is read from the settings at each update, as Execute does when it decides whether
    // another round is due.
    pair.total = applicationData->appSetupInfo.averagingTimes;
    emit broadcast_UpdateProgressBar(applicationData->progressBarData);
}

bool OP_SubAveragingMeasure::do_SubState_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    substate = Prepare;
    return true;
}

bool OP_SubAveragingMeasure::do_SubState_01_PrepareForAveragingMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(Prepare, action))
        return false;
    measuredCount = 0;
    measTimeSumUsec = 0;
    integrationTimeSumUsec = 0;
    integrationTimeOfEveryRound = true;
    // A new object, not a cleared one: the previous record was handed out through `currentResult`
    // and may still be in use elsewhere.
    accumulator = std::make_shared<App::MeasurementResult>();
    firstAngleText.clear();
    UpdateAveragingProgress(0);
    substate = Execute;
    return true;
}

bool OP_SubAveragingMeasure::do_SubState_02_01_ExecuteAveragingMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(Execute, action))
        return false;
    const int wanted = applicationData->appSetupInfo.averagingTimes;
    // With three rounds wanted, counts 0, 1 and 2 each push a measurement and count 3 goes on to
    // MakeFinal.
    if (static_cast<unsigned>(measuredCount) >= static_cast<unsigned>(wanted)) {
        substate = MakeFinal;
        return true;
    }
    // Has to change before the push, so that the continue action after the round lands in Check.
    substate = Check;
    PushUseCase(UseCaseType::SubSingleMeasure);
    return false;
}

bool OP_SubAveragingMeasure::do_SubState_02_02_CheckMeasurementResult(ActionPtr& action)
{
    if (!OnlyContinue(Check, action))
        return false;
    const std::shared_ptr<App::MeasurementResult> round = applicationData->currentResult;
    // A round counts only if it exists, did not fail and was completed; anything else ends the
    // series.
    if (round && !round->failed && round->completed) {
        substate = Accumulate;
        return true;
    }
    // The series ends with this round's failure.
    App::MeasurementResult& result = *accumulator;
    if (round) {
        result.failed = round->failed;
        result.statusText = round->statusText;
        result.completed = round->completed;
        // Before the first accumulated round the record is still blank, so the identity comes from
        // the failed round. Later it already holds that of round one.
        if (measuredCount == 0) {
            result.timeStamp = round->timeStamp;
            result.instrumentName = round->instrumentName;
            result.serialNumber = round->serialNumber;
            result.fwVersion = round->fwVersion;
        }
    } else {
        result.failed = true;
        result.completed = false;
    }
    // Sums of the rounds so far are not averages, so they must not leave with the failed result.
    ClearMeasuredValues(result);
    substate = Finalize;
    return true;
}

bool OP_SubAveragingMeasure::do_SubState_04_UpdateAveragingMeasurementResult(ActionPtr& action)
{
    if (!OnlyContinue(Accumulate, action))
        return false;
    const std::shared_ptr<App::MeasurementResult> round = applicationData->currentResult;
    ++measuredCount;
    // Each round's own integration time: the instrument may choose it per round.
    if (HasIntegrationTime(*round))
        integrationTimeSumUsec += static_cast<std::uint64_t>(round->info.integrationTimeUsec);
    else
        integrationTimeOfEveryRound = false;
    if (measuredCount == 1) {
        // From here `accumulator` and `round` are the same object. The integration time therefore
        // had to be added above, before the next line sets it to 0.
        accumulator = round; // the first round's record carries the averages
        accumulator->info.integrationTimeUsec = 0;
        firstAngleText = round->info.angleText;
        measTimeSumUsec = MeasTimeOf(*round);
    } else {
        App::MeasurementResult& sum = *accumulator;
        // The text follows the latest round, while the flags below are sticky: a warning raised in
        // any round stays set, and a flag missing from a round counts as not raised.
        sum.statusText = round->statusText;
        for (const char* flag : {App::StatusFlagWarmUp, App::StatusFlagTimeElapsed, App::StatusFlagTemperature}) {
            const QString key = QString::fromLatin1(flag);
            const auto found = round->statusFlags.find(key);
            sum.statusFlags[key] = sum.statusFlags[key] || (found != round->statusFlags.end() && found->second);
        }
        measTimeSumUsec += MeasTimeOf(*round);
        // Adds only the points both spectra have, which keeps the indexes in range when their
        // lengths differ.
        const std::size_t shared = std::min(sum.spectrum.size(), round->spectrum.size());
        for (std::size_t i = 0; i < shared; ++i)
            sum.spectrum[i] += round->spectrum[i];
    }
    // Stored after each round, so a series that is stopped early still carries the time measured
    // so far.
    accumulator->measTimeUsec = Saturated(measTimeSumUsec);
    UpdateAveragingProgress(measuredCount);
    substate = Execute;
    return true;
}

bool OP_SubAveragingMeasure::do_SubState_05_MakeFinalAveragingMeasurementResult(ActionPtr& action)
{
    if (!OnlyContinue(MakeFinal, action))
        return false;
    const int n = measuredCount;
    const std::shared_ptr<App::MeasurementResult> last = applicationData->currentResult;
    App::MeasurementResult& result = *accumulator;
    substate = Finalize;
    // Compares the last round's angle text with the one saved from the first. A single round has
    // nothing to compare with. The result is never completed on a mismatch, but it counts as
    // failed only while interval measurement is off.
    if (n > 1 && last && last->info.angleText != firstAngleText) {
        result.failed = !applicationData->appSetupInfo.intervalMeasConditions.isEnabled;
        result.completed = false;
        result.angleMismatch = true;
        result.statusText = ReplyCodeTable::DescribeReply(ReplyCodeTable::SuccessReply, AngleMismatchReply);
        ClearMeasuredValues(result);
        return true;
    }
    if (n < 1) {
        result.failed = true; // nothing was measured: nothing to list
        return true;
    }
    if (last)
        result.info = last->info;
    // The integration time below is rounded by adding half the count first: 10, 10 and 12 sum to
    // 32, and (1 + 32) / 3 gives 11, where 32 / 3 would give 10. One round without a reported time
    // makes the mean unavailable.
    result.info.averagingCount = n;
    const auto count = static_cast<std::uint64_t>(n);
    // The rounded mean of the rounds' integration times; the measuring time stays the sum.
    result.info.integrationTimeUsec = integrationTimeOfEveryRound
                                          ? Saturated((count / 2 + integrationTimeSumUsec) / count)
                                          : App::NoConditionValue;
    // The spectrum holds sums up to this point: 2.0 and 4.0 from two rounds are stored as 6.0 and
    // become 3.0.
    for (double& value : result.spectrum)
        value /= n;
    const std::shared_ptr<App::DeviceInfo>& device = applicationData->connectedDevice;
    // Comes after the division, so the calculation is given the mean spectrum and not the sum.
    // Without a connected device the illuminance argument is false.
    ResultColorValues::Calculate(result, applicationData->appSetupInfo.calcSettings,
                                 device && device->isIlluminanceMode,
                                 "OP_SubAveragingMeasure::do_SubState_05_MakeFinalAveragingMeasurementResult");
    return true;
}

bool OP_SubAveragingMeasure::do_SubState_06_FinalizeAveragingMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(Finalize, action))
        return false;
    // Until now `currentResult` was the last single round; the use case below must find the merged
    // record there once this one has popped.
    applicationData->currentResult = accumulator;
    PopUseCase();
    return false;
}
