# cmake -DFILE=<path> -DSIZE=<bytes> -P pad_file.cmake
# Appends filler to FILE until it is exactly SIZE bytes long. The filler lies past the end of
# the program image, where neither the ELF nor the PE loader looks, so the file still runs.
# CMake strings cannot hold NUL bytes, hence a printable filler.

if(NOT DEFINED FILE OR NOT DEFINED SIZE)
    message(FATAL_ERROR "pad_file.cmake needs -DFILE=<path> and -DSIZE=<bytes>")
endif()

file(SIZE "${FILE}" have)
if(have GREATER SIZE)
    message(FATAL_ERROR "${FILE} is ${have} bytes, more than the ${SIZE} it is to be padded to")
endif()

math(EXPR missing "${SIZE} - ${have}")
set(chunk_size 1048576)
string(REPEAT "." ${chunk_size} chunk)
while(missing GREATER_EQUAL chunk_size)
    file(APPEND "${FILE}" "${chunk}")
    math(EXPR missing "${missing} - ${chunk_size}")
endwhile()
if(missing GREATER 0)
    string(SUBSTRING "${chunk}" 0 ${missing} rest)
    file(APPEND "${FILE}" "${rest}")
endif()

file(SIZE "${FILE}" have)
if(NOT have EQUAL SIZE)
    message(FATAL_ERROR "${FILE} came out ${have} bytes instead of ${SIZE}")
endif()
