// The byte stream reading arbitrary records: every field call stays inside the record,
// whatever the bytes say. The first bytes choose the field calls, the rest is the record.
#include <cstddef>
#include <cstdint>

#include "core/ByteStream.h"
#include "core/Memory.h"
#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "core/Str.h"
#include "core/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Eight bytes are needed for the choices; with exactly eight the record is empty.
  if (size < 8) return 0;
  const uint8_t* ops = data;
  const uint8_t* record = data + 8;
  CByteStream stream(nullptr);
  stream.AttachForRead(record, static_cast<int32_t>(size - 8));
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 8; ++i) {
      // Each round drops two more low bits, so one byte picks up to four different calls: 0xB7
      // gives 3, 9, 11 and 2. In the last round only two bits are left, which reach cases 0 to 3.
      uint8_t op = static_cast<uint8_t>(ops[i] >> (round * 2));
      switch (op % 12) {
        case 0: { uint8_t v; stream.U8(&v); break; }
        case 1: { uint16_t v; stream.U16(&v); break; }
        case 2: { uint32_t v; stream.U32(&v); break; }
        case 3: stream.Tag(ops[i]); break;
        case 4: { CStr text; stream.Str(&text); (void)text.GetLength(); break; }
        // Starts as null so that FreeText gets a valid argument even if the call sets nothing.
        // TextLength walks to the terminator, so a text without one would be read past its end.
        case 5: { char* text = nullptr; stream.CharStr(&text); (void)TextLength(text); FreeText(text); break; }
        case 6: {
          uint8_t* block = nullptr;
          uint16_t n = 0;
          stream.Blob(&block, &n);
          if (block && n) (void)block[n - 1];
          FreeBytes(block);
          break;
        }
        // The remainder is 0 to 16, so the request fits the array.
        case 7: { uint8_t bytes[16]; stream.Bytes(bytes, static_cast<uint16_t>(ops[i] % 17)); break; }
        case 8: stream.Skip(ops[i] % 9); break;
        case 9: stream.Align(ops[i] & 1 ? 4 : 2); break;
        case 10: { CNamedObject named; stream.Object(&named); (void)HashName(named.GetName()); break; }
        case 11: { CTextPointerList list; list.SerializeTexts(&stream, 0, 0); break; }
      }
    }
  }
  return 0;
}
