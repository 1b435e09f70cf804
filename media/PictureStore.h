#pragma once

#include <cstdint>

class CByteStream;
class CFileImage;
class CGame;
class CPalette;
class CPdbDatabase;
class CPdbWriter;
class CPicture;
class CPixelImage;
class CWorld;

// The one table of the pictures and palettes of all loaded worlds. Slot 0 is never used;
// slots are never reused (a deleted picture leaves a null slot). The store owns every
// picture and palette in its tables.
class CPictureStore {
 public:
  static constexpr uint16_t kInitialPictureSlots = 1500;
  static constexpr uint16_t kInitialPaletteSlots = 1000;
  static constexpr uint16_t kGrowthStep = 100;

  CPictureStore();
  ~CPictureStore();
  CPictureStore(const CPictureStore&) = delete;
  CPictureStore& operator=(const CPictureStore&) = delete;

  void Init(CGame* game);
  // Deletes every picture and palette and frees the tables; both counts back to 1.
  void Clear();
  // Capacity + step; the pictures are kept, the per-id tables start empty. False (and
  // nothing changed) when the capacity would pass 65535 or memory runs out.
  bool GrowPictureTable(uint16_t step);
  bool GrowPaletteTable(uint16_t step);

  // Takes over the record (a block from AllocateBytes) in any case; null when the
  // table is full. Width and height are not kept: the record holds them.
  CPicture* AddPicture(uint8_t* record, uint32_t size, int32_t width, int32_t height, const char* name);
  // The first picture in slots 1 to count - 1 with exactly this name (case-sensitive).
  CPicture* FindPicture(const char* name) const;
  // Null outside the table.
  CPicture* GetPicture(int32_t index) const;
  uint16_t GetPictureCount() const { return m_pictures.count; }
  uint16_t GetPictureCapacity() const { return m_pictures.capacity; }
  // Every picture of a loaded world is in memory from the world's load on.
  void LoadPicture(const char* name);
  void UnloadPicture(const char* name);
  // The first picture of that name is deleted and its slot emptied; the count stays.
  void DeletePicture(const char* name);
  // The picture's record, of its record size, from the picture-data record: in place in
  // the database's file image when the file was read whole, else copied. Nothing
  // happens (true) when the picture has a record already. False when the
  // record is missing, is not a picture-data record or is shorter than 4 + size bytes.
  bool LoadPictureData(CPicture* picture, CPdbDatabase* database, uint16_t id);
  void RegisterById(CPicture* picture);
  uint16_t GetWidthById(uint16_t id) const;
  uint16_t GetHeightById(uint16_t id) const;
  void GetSizeById(uint16_t id, int32_t* width, int32_t* height) const;

  CPalette* FindPalette(const char* name) const;
  // Null outside the table.
  CPalette* GetPalette(int32_t index) const;
  uint16_t GetPaletteCount() const { return m_palettes.count; }
  uint16_t GetPaletteCapacity() const { return m_palettes.capacity; }
  // Reads the colours and colour cycles of the palette's colour count. Nothing happens
  // (true) when it has colours already. False when the record is missing or malformed.
  bool LoadPaletteData(CPalette* palette, CPdbDatabase* database, uint16_t id);

  // The pictures and palettes whose names begin with the world's prefix: picture list,
  // picture data, palette list, palette colours; the counter advances by n + m + 2.
  // False when a record overflows the stream's buffer or the writer fails.
  bool WriteWorldRecords(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream);
  // Appends a world's pictures and palettes; the counter advances by n + m + 2. False
  // when a record is missing or malformed; under an active load journal the store is
  // then rolled back with the rest of the load.
  bool ReadWorldRecords(CPdbDatabase* database, uint32_t* counter, CByteStream* stream);

  // The picture as 32-bit pixels for the preview, recoloured by the palette when one
  // is given; the caller deletes it. Null for a missing or malformed record.
  CPixelImage* DecodePicture(const CPicture* picture, const CPalette* palette) const;
  CPixelImage* DecodePictureByName(const char* pictureName, const char* paletteName) const;

 private:
  struct CPictureIdEntry {
    const uint8_t* record;
    uint16_t width;
    uint16_t height;
    uint8_t flags;
  };

  // Named items in slots 1 to count - 1 with a per-id table beside them. Slots are
  // never reused; the table owns its items.
  template <class T, class Id>
  struct TSlotTable {
    T** items = nullptr;
    Id* ids = nullptr;
    uint16_t count = 1;
    uint16_t capacity = 0;

    // Exactly this many slots; the items are kept, the per-id table starts empty.
    bool Resize(uint32_t slots);
    bool Grow(uint16_t step);
    // Grows first when the count has reached capacity - 1.
    bool Store(T* item);
    T* Find(const char* name) const;
    T* Get(int32_t index) const;
    // Deletes the items in the slots from first on.
    void DeleteFrom(uint32_t first, CPictureStore* store);
    void Clear();
  };
  typedef TSlotTable<CPicture, CPictureIdEntry> CPictureTable;
  typedef TSlotTable<CPalette, const uint16_t*> CPaletteTable;

  bool ReadPictureList(CPdbDatabase* database, uint32_t* counter, CByteStream* stream);
  // The name at the stream's cursor, taken where it lies in the image.
  static bool ReadNameInPlace(CPicture* picture, CByteStream* stream, CFileImage* image);
  // LoadPictureData from a database that was not read whole.
  bool CopyPictureData(CPicture* picture, CPdbDatabase* database, uint16_t id);
  bool ReadPaletteList(CPdbDatabase* database, uint32_t* counter, CByteStream* stream);
  // Drops the per-id entries that point into the picture's or palette's buffers.
  void ForgetId(const CPicture* picture);
  void ForgetId(const CPalette* palette);
  // Load journal steps: value = old count | old capacity << 16.
  template <class Table>
  static void Undo(Table* table, CPictureStore* store, uintptr_t value);
  static void UndoPictures(void* store, uintptr_t value);
  static void UndoPalettes(void* store, uintptr_t value);

  CGame* m_game;
  CPictureTable m_pictures;
  CPaletteTable m_palettes;
};
