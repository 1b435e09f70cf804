#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a database file in PDB layout, built from the layout's table
// independently of the product's writer: 78-byte big-endian header, 8-byte entries,
// records at multiples of 4 each followed by two zero bytes.
struct PdbImageRecord {
  uint16_t id;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> PdbImage(const std::string& name, const char* type, const char* creator,
                              uint16_t attributes, uint32_t date,
                              const std::vector<PdbImageRecord>& records);
