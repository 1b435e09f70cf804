#include "world/Map.h"

CMap::CMap() : m_game(nullptr), m_world(nullptr), m_firstBodyRecordId(0) {}

CMap::~CMap() = default;
