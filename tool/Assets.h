#pragma once

#include <cstddef>

// The tool's own pictures, compiled in from assets/.
extern const unsigned char g_defaultFaceBmp[];
extern const std::size_t g_defaultFaceBmp_size;
extern const unsigned char g_iconPng[];
extern const std::size_t g_iconPng_size;
