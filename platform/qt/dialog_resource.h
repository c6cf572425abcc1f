// Decoding dialog resources (dialog_resource.cpp).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/qt/resource_templates.h"

// An extended (DLGTEMPLATEEX) or plain dialog template; null when malformed.
std::unique_ptr<DialogResource> DecodeDialogResource(std::span<const unsigned char> data);
