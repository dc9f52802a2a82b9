/*
 * Reads the switch, push or pop request out of an action's untyped payload.
 */
#include "app/UseCaseType.h"

StateChangePayload StateChangePayload::FromAction(const flux_qt::Action& action)
{
    const QMetaType wanted = QMetaType::fromType<StateChangePayload>();
    const QMetaType held = action.payload.metaType();
    if (held == wanted || (held.isValid() && held.id() == wanted.id()))
        return *static_cast<const StateChangePayload*>(action.payload.constData());
    // An empty payload has no valid type, so the defaults are returned untouched.
    StateChangePayload request;
    if (held.isValid())
        QMetaType::convert(held, action.payload.constData(), wanted, &request);
    return request;
}
