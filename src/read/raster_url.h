#pragma once

#include <string>

// A raster on a server, named on the command line by its URL (http:// or
// https://), is read through GDAL's HTTP range reads: only the parts of the
// file a read needs are fetched. File names never reach GDAL's special
// paths; only a URL given so does.
bool isRasterUrl(const std::string& path);

// The name GDAL reads a URL's raster by.
std::string gdalPathOfUrl(const std::string& url);

// How long a request may take, in seconds, before it is given up (and
// retried, twice); 10 until set. For every read from a server from then on.
void setNetworkTimeout(int seconds);
