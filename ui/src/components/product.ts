export const PRODUCT_NAME = 'Inkpress';
export const PRODUCT_VERSION = '1.0.0';
