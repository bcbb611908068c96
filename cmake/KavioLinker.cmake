# The test programs each link the whole program, some sixty times in a build
# from a clean clone: lld (the test command installs it) links them in a
# fraction of the time of the default linker. Without it the default linker
# is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KAVIO_HAVE_LLD)
if(KAVIO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
