/* Zarvel: a PDF library with a flat C interface.
 *
 * Every function takes a library instance id first and returns an integer
 * status, a number or a string. */
#ifndef ZARVEL_H
#define ZARVEL_H

#define ZARVEL_VERSION "7.19"

#endif /* ZARVEL_H */
