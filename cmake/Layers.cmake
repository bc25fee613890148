# The libraries of src/ are layers: grid <- files <- read <- terrain <- render
# <- app, grid <- daylight <- render beside terrain, grid <- solid <- mesh <-
# app beside render (mesh over files too), read <- vectors <- app, and files
# <- video <- app; in src/app the console lies below the rest of the app. Each one's headers are
# included as
# "<layer>/name.h" (or "app/console/name.h") from a folder of its own that
# holds only that layer, so a library sees a layer's headers only when it
# links that layer, and an include against the order does not compile.
#
# reliefscope_layer_headers(TARGET [SUBFOLDER]): TARGET's headers are its
# source folder's, or only those of SUBFOLDER below it.
function(reliefscope_layer_headers target)
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include-${target})
  set(source ${CMAKE_CURRENT_SOURCE_DIR})
  set(link ${root}/${layer})
  if(ARGC GREATER 1)
    set(source ${source}/${ARGV1})
    set(link ${link}/${ARGV1})
  endif()
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${source} ${link} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
