// Decoding icon group resources (icon_resource.cpp).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/qt/resource_templates.h"

// An icon group directory; its images are the file's icon entries it names
// (those that are missing are left out). Null when malformed.
std::unique_ptr<IconGroupResource> DecodeIconGroupResource(std::span<const unsigned char> data,
                                                           const std::vector<ResourceEntryData>& entries);
