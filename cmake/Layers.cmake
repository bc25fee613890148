# The libraries of src/ are layers: grid <- render <- app, and grid <- solid
# <- app beside render. Each one's headers
# are included as "<layer>/name.h" from a folder of its own that holds only
# that layer, so a library sees a layer's headers only when it links that
# layer, and an include against the order does not compile.
function(reliefscope_layer_headers target)
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
