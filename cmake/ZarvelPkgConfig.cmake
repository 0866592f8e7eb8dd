# Run by `cmake --install`: writes zarvel.pc for the prefix being installed to.
# Expects ZARVEL_PC_TEMPLATE, ZARVEL_PC_FILE, ZARVEL_PC_VERSION and the install
# folders ZARVEL_PC_LIBDIR and ZARVEL_PC_INCLUDEDIR (relative to the prefix, or
# absolute).
set(ZARVEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${ZARVEL_PC_${kind}}")
    set(ZARVEL_PC_${kind}_PATH "${ZARVEL_PC_${kind}}")
  else()
    set(ZARVEL_PC_${kind}_PATH "\${prefix}/${ZARVEL_PC_${kind}}")
  endif()
endforeach()
configure_file("${ZARVEL_PC_TEMPLATE}" "${ZARVEL_PC_FILE}" @ONLY)
