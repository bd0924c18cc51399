# Packaging: install rules live beside what they install (docs/CMakeLists.txt);
# this file only configures CPack for the Debian package.
