#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CBuilding;
class CGame;
class CPicture;

// A picture of one colour, w x h, added to the game context's picture store under the
// name; null when the store refuses it.
CPicture* AddStorePicture(CGame* game, const char* name, int32_t w, int32_t h, uint16_t colour);

// Solid pictures owned by the test, as an array of pointers the controls take; an entry
// of colour 0 stays null.
class CSolidPictures {
 public:
  struct Look {
    uint16_t colour;
    int32_t w;
    int32_t h;
  };
  explicit CSolidPictures(const std::vector<Look>& looks);
  ~CSolidPictures();
  CSolidPictures(const CSolidPictures&) = delete;
  CSolidPictures& operator=(const CSolidPictures&) = delete;
  CPicture* const* Array() const { return m_array.data(); }
  CPicture* At(size_t i) const { return m_array[i]; }

 private:
  std::vector<std::unique_ptr<CPicture>> m_owned;
  std::vector<CPicture*> m_array;
};

// One frame of a building: the picture's name, offset and delay in hundredths.
struct CBuildingFrameLook {
  const char* picture;
  int16_t x;
  int16_t y;
  uint16_t delay;
};
// Frame 0 names the base picture.
void AddBuildingFrames(CBuilding* building, const std::vector<CBuildingFrameLook>& frames);
