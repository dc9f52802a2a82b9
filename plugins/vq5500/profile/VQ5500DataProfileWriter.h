#pragma once

#include <memory>

#include "plugins/common/profile/DataProfileWriter.h"
#include "plugins/vq5500/profile/VQ5500DataProfile.h"

// The model-B data-profile document: "type" and 21 entries in a fixed order. The tree is built
// once, in the constructor, from the profile as it is then.
class VQ5500DataProfileWriter : public DataProfileWriter {
public:
    explicit VQ5500DataProfileWriter(std::shared_ptr<const VQ5500DataProfile> profile);

    std::shared_ptr<JNode> BuildTree() const;

private:
    std::shared_ptr<const VQ5500DataProfile> dataProfile;
};
