// The library's content is its Qt resources (see CMakeLists.txt).
