// The action compressor that publishes an action of its own: only that action passes for a burst.
#include "app/middleware/TimedActionCompressor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using flux_qt::Action;
using ActionPtr = std::shared_ptr<Action>;

constexpr ActionType Removed = ActionType::USER_USB_PORT_REMOVED_INSTRUMENT;

// Driven by hand: OnTimeout() stands in for the timer; published actions are kept as the
// dispatcher would queue them.
struct PublishingRig {
    PublishingRig()
        : compressor(Removed, [this](Action* action) { queued.emplace_back(action); }, QVariant(7), 60000)
    {
    }
    static ActionPtr Removal() { return Action::Create(Removed); }
    std::vector<ActionPtr> queued;
    TimedActionCompressor compressor;
};

TEST(PublishingCompressor, AnActionArrivingWhileThePublishedOneIsOnItsWayIsPooledNotPassed)
{
    PublishingRig rig;
    EXPECT_EQ(rig.compressor.process(PublishingRig::Removal()), nullptr);
    EXPECT_EQ(rig.compressor.process(PublishingRig::Removal()), nullptr);
    rig.compressor.OnTimeout();
    ASSERT_EQ(rig.queued.size(), 1u);
    EXPECT_EQ(rig.queued[0]->type, Removed);
    EXPECT_EQ(rig.queued[0]->payload, QVariant(7));

    // A new removal overtakes the published action: it starts a new burst.
    EXPECT_EQ(rig.compressor.process(PublishingRig::Removal()), nullptr);
    // The published one passes, once; it is not pooled again.
    EXPECT_EQ(rig.compressor.process(rig.queued[0]), rig.queued[0]);

    // The new burst publishes once more, and nothing is left after it.
    rig.compressor.OnTimeout();
    ASSERT_EQ(rig.queued.size(), 2u);
    EXPECT_EQ(rig.compressor.process(rig.queued[1]), rig.queued[1]);
    EXPECT_EQ(rig.compressor.process(rig.queued[0]), nullptr) << "an old published action is an ordinary one";
}

TEST(PublishingCompressor, OtherTypesPassWhilePublishing)
{
    PublishingRig rig;
    EXPECT_EQ(rig.compressor.process(PublishingRig::Removal()), nullptr);
    rig.compressor.OnTimeout();
    const ActionPtr other = Action::Create(ActionType::USER_USB_PORT_INSERTED_INSTRUMENT);
    EXPECT_EQ(rig.compressor.process(other), other);
    EXPECT_EQ(rig.compressor.process(rig.queued[0]), rig.queued[0]);
}

} // namespace
