#pragma once

#include <map>
#include <string>
#include <vector>

// A database file as Debian's libpalm-perl (Palm::PDB), a reader nobody here wrote,
// sees it: the header fields by name and the records in file order.
struct CPalmRecord {
  std::string id;
  std::string category;
  std::string flags;  // "-" for none
  std::string dataHex;
};
struct CPalmDatabase {
  std::map<std::string, std::string> fields;  // name, type, creator, attributes, version, ctime, mtime
  std::vector<CPalmRecord> records;
};

// False when perl or the module cannot read the file; the reason is in *error.
bool ReadWithPalmPdb(const std::string& path, const std::string& scratchFolder, CPalmDatabase* out,
                     std::string* error);
