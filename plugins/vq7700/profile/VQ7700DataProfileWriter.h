#pragma once

#include <memory>

#include "plugins/common/profile/DataProfileWriter.h"
#include "plugins/vq7700/profile/VQ7700DataProfile.h"

// The model-A data-profile document: "type" and 37 entries in a fixed order. The tree is built
// once, in the constructor, from the profile as it is then.
class VQ7700DataProfileWriter : public DataProfileWriter {
public:
    explicit VQ7700DataProfileWriter(std::shared_ptr<const VQ7700DataProfile> profile);

    std::shared_ptr<JNode> BuildTree() const;

private:
    std::shared_ptr<JNode> WriteDateValue() const;
    std::shared_ptr<JNode> WriteSupportedFeatures() const;

    std::shared_ptr<const VQ7700DataProfile> dataProfile;
};
