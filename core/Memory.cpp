/*
 * Copies, fills and allocates raw bytes, sorts arrays of fixed-width elements in place, and holds
 * a few small number helpers. QuickSort splits a range around a pivot until 8 or fewer elements
 * remain, then leaves that piece to QuickSortShort; both move elements only through SwapBytes.
 */
#include "core/Memory.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

void SwapBytes(uint8_t* a, uint8_t* b, uint32_t width) {
  if (a == b) return;
  for (uint32_t i = 0; i < width; ++i) {
    uint8_t t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

// Selection pass for short ranges: the greatest element goes to the top, repeatedly.
void QuickSortShort(uint8_t* lo, uint8_t* hi, uint32_t width, CompareFunction compare) {
  // The strict comparison below picks the first of several equal maxima, so among equal keys the
  // earliest one goes to the top.
  while (hi > lo) {
    uint8_t* max = lo;
    for (uint8_t* p = lo + width; p <= hi; p += width) {
      if (compare(p, max) > 0) max = p;
    }
    SwapBytes(max, hi, width);
    hi -= width;
  }
}

}  // namespace

// The original stepped through large aligned blocks in words and through everything else
// byte by byte; the bytes are the same, so the library's copy and fill serve.
void MemCopy(void* destination, const void* source, uint32_t length) {
  // With length 0 the pointers may be null, which memcpy itself does not allow.
  if (length) std::memcpy(destination, source, length);
}

void MemFill(void* destination, uint32_t length, uint8_t value) {
  if (length) std::memset(destination, value, length);
}

// A request for 0 bytes still gets a block of one, so null means failure only.
uint8_t* AllocateBytes(uint32_t n) { return new (std::nothrow) uint8_t[n ? n : 1]; }

void FreeBytes(uint8_t* block) { delete[] block; }

void QuickSort(void* base, uint32_t count, uint32_t width, CompareFunction compare) {
  if (count < 2 || width == 0) return;
  struct Range {
    uint8_t* lo;
    uint8_t* hi;
  };
  // Thirty entries are enough: work goes on with less than half of the range each time one is put
  // aside, and ranges of 8 or fewer are not split.
  Range stack[30];
  int32_t depth = 0;
  uint8_t* lo = static_cast<uint8_t*>(base);
  uint8_t* hi = lo + static_cast<std::size_t>(count - 1) * width;

  for (;;) {
    std::size_t size = static_cast<std::size_t>(hi - lo) / width + 1;
    if (size <= 8) {
      QuickSortShort(lo, hi, width, compare);
    } else {
      // The middle element becomes the pivot and waits at lo during the partition; for 9 elements
      // that is index 4.
      SwapBytes(lo + (size / 2) * width, lo, width);
      uint8_t* up = lo;
      uint8_t* down = hi + width;
      for (;;) {
        // Move first, then compare, so neither cursor reads beyond the range.
        do {
          up += width;
        } while (up <= hi && compare(up, lo) <= 0);
        do {
          down -= width;
        } while (down > lo && compare(down, lo) >= 0);
        if (down < up) break;
        SwapBytes(up, down, width);
      }
      // The pivot lands in its final place. Elements left between down and up equal it, so neither
      // part includes them; a range of all equal keys leaves both parts empty.
      SwapBytes(lo, down, width);

      uint8_t* leftLo = lo;
      uint8_t* leftHi = down - width;
      uint8_t* rightLo = up;
      uint8_t* rightHi = hi;
      std::size_t leftSize = down > lo ? static_cast<std::size_t>(down - lo) / width : 0;
      std::size_t rightSize = hi >= up ? static_cast<std::size_t>(hi - up) / width + 1 : 0;
      // The larger part waits on the stack; the smaller one goes on now.
      Range larger = leftSize >= rightSize ? Range{leftLo, leftHi} : Range{rightLo, rightHi};
      Range smaller = leftSize >= rightSize ? Range{rightLo, rightHi} : Range{leftLo, leftHi};
      std::size_t largerSize = leftSize >= rightSize ? leftSize : rightSize;
      std::size_t smallerSize = leftSize >= rightSize ? rightSize : leftSize;
      if (largerSize > 1 && depth < 30) stack[depth++] = larger;
      if (smallerSize > 1) {
        lo = smaller.lo;
        hi = smaller.hi;
        continue;
      }
    }
    if (depth == 0) return;
    --depth;
    lo = stack[depth].lo;
    hi = stack[depth].hi;
  }
}

uint8_t HexPairToByte(const char* pair) {
  // "FF" gives 15 * 16 + 15 = 255. Letters past F go on counting, so "G0" makes 256, which the
  // cast cuts to 0.
  auto digit = [](char c) -> int32_t {
    if (c >= 'A' && c <= 'Z') return c - 55;
    if (c >= 'a' && c <= 'z') return c - 87;
    return static_cast<int8_t>(c) - 48;
  };
  return static_cast<uint8_t>(digit(pair[0]) * 16 + digit(pair[1]));
}

int32_t CountBits16(uint16_t value) {
  int32_t n = 0;
  // Each round clears the lowest set bit: 11 goes to 10, 8 and 0, so the count is 3.
  for (; value; value &= static_cast<uint16_t>(value - 1)) ++n;
  return n;
}

void RescaleRatio(int32_t* p, int32_t* q, int32_t newBase) {
  // Guards the division. The product is formed in 64 bits and q is changed while p still has its
  // old value: p 4, q 10 and base 6 give q 15.
  if (*p == 0) return;
  *q = static_cast<int32_t>(static_cast<int64_t>(newBase) * *q / *p);
  *p = newBase;
}
