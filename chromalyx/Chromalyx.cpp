/*
 * Forwards each public call to a shared state object, which holds the settings and does the colour
 * calculations. Simple getters go through Read, which checks the state and the output pointer and
 * then copies one field; everything else goes through Run, which checks the state and passes on
 * the operation's own answer. The two unit setters share SetUnit, so that luminance and
 * illuminance never mix SI and non-SI. Assignment shares the state instead of copying it, so a
 * setting made through one object is seen by the other.
 */
#include "chromalyx/Chromalyx.h"

#include "chromalyx/ChromalyxImpl.h"

using chromalyx::ChromalyxImpl;

// The public header repeats the value, as it only forward-declares the implementation. The build
// stops here if the two ever differ, since callers compare results with the public one.
static_assert(Chromalyx::NO_DATA_VALUE == chromalyx::kNoData);

namespace {

// These are the answers the header promises to callers, so the numbers must not change.
constexpr int kNoState = 1;
constexpr int kRefused = -1;

// Reads one field of the state into *out.
template <typename Out, typename Field>
int Read(const std::shared_ptr<ChromalyxImpl>& impl, Out* out, Field field)
{
    // The state is checked before the pointer, so an object without state answers 1 even when the
    // output pointer is null.
    if (!impl)
        return kNoState;
    if (!out)
        return kRefused;
    *out = static_cast<Out>(field(*impl));
    return 0;
}

// Runs one operation of the state.
template <typename Operation>
int Run(const std::shared_ptr<ChromalyxImpl>& impl, Operation operation)
{
    // The operation runs at once, inside this call, which is why the callers' lambdas can capture
    // their arguments by reference.
    return impl ? operation(*impl) : kNoState;
}

// Luminance and illuminance units move together: any non-SI choice of one selects the other's
// non-SI unit (1), an SI choice (0) both SI units.
int SetUnit(const std::shared_ptr<ChromalyxImpl>& impl, int ChromalyxImpl::*chosen,
            int ChromalyxImpl::*other, int unit)
{
    return Run(impl, [&](ChromalyxImpl& s) {
        // The other unit is overwritten whatever it was. With luminance at 2, choosing illuminance
        // 2 puts luminance back to 1; choosing illuminance 0 then sets both to 0.
        s.*chosen = unit;
        s.*other = unit != 0 ? 1 : 0;
        return 0;
    });
}

}  // namespace

Chromalyx::Chromalyx() : impl_(std::make_shared<ChromalyxImpl>()) {}

Chromalyx::~Chromalyx()
{
    // Gives up only this object's share; the state lives on while another object assigned from or
    // to this one still holds it.
    impl_.reset();
}

Chromalyx& Chromalyx::operator=(const Chromalyx& other)
{
    // The former state is freed here if no other object holds it. Assigning an object to itself
    // changes nothing.
    impl_ = other.impl_;
    return *this;
}

int Chromalyx::SetMeasurementData(const std::vector<double>* data, tagDataType type)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.SetMeasurementData(data, type); });
}

int Chromalyx::GetMeasurementDataType(tagDataType* type)
{
    return Read(impl_, type, [](const ChromalyxImpl& s) { return s.dataType; });
}

int Chromalyx::SetColorMatchingObservationField(tagColorMatchingObservationField field)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.SetColorMatchingObservationField(field); });
}

int Chromalyx::GetColorMatchingObservationField(tagColorMatchingObservationField* field)
{
    return Read(impl_, field, [](const ChromalyxImpl& s) { return s.observationField; });
}

int Chromalyx::SetColorMatchingUserTable(const tagVQColorMatchingData* table)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.SetColorMatchingUserTable(table); });
}

int Chromalyx::GetColorMatchingUserTable(tagVQColorMatchingData* table)
{
    return Run(impl_, [&](ChromalyxImpl& s) {
        // Uses Run rather than Read because there is a second condition: until a user table has
        // been set there is nothing to hand out, and the caller's table is left untouched.
        if (!table || !s.userCmfSet)
            return kRefused;
        *table = s.userCmf;
        return 0;
    });
}

int Chromalyx::SetWhitePointType(tagWhitePointType type)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.SetWhitePointType(type); });
}

int Chromalyx::GetWhitePointType(tagWhitePointType* type)
{
    return Read(impl_, type, [](const ChromalyxImpl& s) { return s.whitePointType; });
}

int Chromalyx::SetWhitePointUserTable(const std::vector<double>* xyY)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.SetWhitePointUserTable(xyY); });
}

int Chromalyx::GetWhitePointUserTable(std::vector<double>* xyY)
{
    return Run(impl_, [&](ChromalyxImpl& s) {
        if (!xyY || !s.userWhitePointSet)
            return kRefused;
        // Appends the three numbers behind what the vector already holds: one that comes in with
        // two elements leaves with five. Callers who reuse a vector must clear it themselves.
        xyY->insert(xyY->end(), s.userWhitePoint, s.userWhitePoint + 3);
        return 0;
    });
}

int Chromalyx::SetLuminanceUnit(tagLuminanceUnit unit)
{
    return SetUnit(impl_, &ChromalyxImpl::luminanceUnit, &ChromalyxImpl::illuminanceUnit, unit);
}

int Chromalyx::GetLuminanceUnit(tagLuminanceUnit* unit)
{
    return Read(impl_, unit, [](const ChromalyxImpl& s) { return s.luminanceUnit; });
}

int Chromalyx::SetIlluminanceUnit(tagIlluminanceUnit unit)
{
    // The same as for luminance with the two members swapped: the first is the one chosen, the
    // second the one that follows.
    return SetUnit(impl_, &ChromalyxImpl::illuminanceUnit, &ChromalyxImpl::luminanceUnit, unit);
}

int Chromalyx::GetIlluminanceUnit(tagIlluminanceUnit* unit)
{
    return Read(impl_, unit, [](const ChromalyxImpl& s) { return s.illuminanceUnit; });
}

int Chromalyx::SetDisplayUnit(tagDisplayUnit unit)
{
    return Run(impl_, [&](ChromalyxImpl& s) {
        // Independent of the luminance and illuminance units, which stay as they are.
        s.displayUnit = unit;
        return 0;
    });
}

int Chromalyx::GetDisplayUnit(tagDisplayUnit* unit)
{
    return Read(impl_, unit, [](const ChromalyxImpl& s) { return s.displayUnit; });
}

int Chromalyx::GetXYZ(std::vector<double>* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetXYZ(out); });
}

int Chromalyx::GetLe(double* out)
{
    // Le and Ee share one calculation and differ only in the data type they pass.
    return Run(impl_, [&](ChromalyxImpl& s) {
        return s.GetRadiometricSum(DATA_TYPE_SPECTRAL_RADIANCE, out);
    });
}

int Chromalyx::GetEe(double* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) {
        return s.GetRadiometricSum(DATA_TYPE_SPECTRAL_IRRADIANCE, out);
    });
}

int Chromalyx::GetPeakWavelength(double* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetPeakWavelength(out); });
}

int Chromalyx::GetLvxy(std::vector<double>* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetLvxy(out); });
}

int Chromalyx::GetLvuv(std::vector<double>* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetLvuv(out); });
}

int Chromalyx::GetLab(std::vector<double>* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetLab(out); });
}

int Chromalyx::GetLvTcpDuv(std::vector<double>* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetLvTcpDuv(out); });
}

int Chromalyx::GetLvldPe(std::vector<double>* out)
{
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetLvldPe(out); });
}

int Chromalyx::GetAll(tagVQMultipleOutputData* out)
{
    // Only the missing state is handled here; the output pointer goes on unchecked, so the null
    // check belongs to the implementation, as in the other calculated getters.
    return Run(impl_, [&](ChromalyxImpl& s) { return s.GetAll(out); });
}
