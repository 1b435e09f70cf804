#pragma once

#include <cstdint>

// The engine's own memory copy and fill; the result equals a plain byte copy or fill.
void MemCopy(void* destination, const void* source, uint32_t length);
void MemFill(void* destination, uint32_t length, uint8_t value);

// Heap blocks of bytes; null when the allocation fails. Blocks are freed with FreeBytes.
uint8_t* AllocateBytes(uint32_t n);
void FreeBytes(uint8_t* block);

typedef int32_t (*CompareFunction)(const void* a, const void* b);

// Partition sort with an explicit stack. Not stable: callers depend on its exact
// sequence of swaps for equal keys.
void QuickSort(void* base, uint32_t count, uint32_t width, CompareFunction compare);

// Two characters of a hexadecimal colour text to a byte; no character is rejected.
uint8_t HexPairToByte(const char* pair);

int32_t CountBits16(uint16_t value);

// q = newBase * q / p, then p = newBase; a zero p leaves both unchanged.
void RescaleRatio(int32_t* p, int32_t* q, int32_t newBase);
