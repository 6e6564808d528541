# hidapi's Windows backend, compiled from hidapi's own source (not ours, so its
# warnings are not held to our flags). It loads hid.dll and cfgmgr32.dll at run
# time: nothing to link, and no driver to install. Objects, linked whole, so
# that the device layer finds them wherever they come in the link order.
add_library(kvhidapi OBJECT ${KV_HIDAPI_SOURCE}/windows/hid.c)
target_include_directories(kvhidapi PUBLIC ${KV_HIDAPI_SOURCE}/hidapi PRIVATE ${KV_HIDAPI_SOURCE}/windows)
target_compile_options(kvhidapi PRIVATE -w)
