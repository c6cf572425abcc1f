// Decoding menu resources (menu_resource.cpp).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/qt/resource_templates.h"

// A menu or extended menu template; null when malformed.
std::unique_ptr<MenuResource> DecodeMenuResource(std::span<const unsigned char> data);
