/*
 * Checks a database file with an independent reader: it writes a Perl script to the scratch
 * folder, runs it on the file and parses the text it prints into fields and records.
 */
#include "support/PalmReader.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Prints one line per header field or record, with the key as its first word. Empty flags become
// "-", because the parser splits at spaces and would otherwise take the data for the flags.
const char kReader[] = R"(use strict;
use Palm::PDB;
use Palm::Raw;
my $pdb = Palm::PDB->new;
$pdb->Load($ARGV[0]) or die "cannot load";
print "name $pdb->{name}\n";
print "type $pdb->{type}\n";
print "creator $pdb->{creator}\n";
print "attributes ", join(",", sort keys %{$pdb->{attributes}}), "\n";
print "version $pdb->{version}\n";
print "ctime $pdb->{ctime}\n";
print "mtime $pdb->{mtime}\n";
for my $r (@{$pdb->{records}}) {
  my $flags = join(",", sort keys %{$r->{attributes}});
  printf "record %d %d %s %s\n", $r->{id}, $r->{category}, ($flags eq "" ? "-" : $flags),
    unpack("H*", $r->{data});
}
)";

}  // namespace

bool ReadWithPalmPdb(const std::string& path, const std::string& scratchFolder, CPalmDatabase* out,
                     std::string* error) {
  // The names are appended directly, so scratchFolder must end in a slash.
  const std::string script = scratchFolder + "palm-reader.pl";
  const std::string output = scratchFolder + "palm-reader.out";
  const std::string errors = scratchFolder + "palm-reader.err";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before perl starts.
  std::ofstream(script) << kReader;
  std::string command = "perl '" + script + "' '" + path + "' > '" + output + "' 2> '" + errors + "'";
  if (std::system(command.c_str()) != 0) {
    std::ifstream in(errors);
    *error = "is libpalm-perl installed? " +
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return false;
  }
  std::ifstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "record") {
      CPalmRecord r;
      // For a record without data the last read finds nothing and dataHex stays empty.
      words >> r.id >> r.category >> r.flags >> r.dataHex;
      out->records.push_back(r);
    } else {
      std::string rest;
      // Takes the rest of the line, so values may contain spaces; a field with no value is stored
      // as an empty string.
      std::getline(words >> std::ws, rest);
      out->fields[key] = rest;
    }
  }
  return true;
}
